/*
 * Plays the user for a dialog: run() records what it shows, takes the next queued action or the
 * default one, presses or closes, then completes the record. ModalDialog::close ends the press
 * loop, whether a press leads to it or a notify procedure calls for it. If the dialog is still
 * open afterwards, run() closes it, so it is closed on return.
 */
#include "host/dialogs/HeadlessDialogBackend.h"

#include "host/dialogs/DialogManager.h"
#include "host/dialogs/ModalDialog.h"

namespace dedover::host {

const ShownItem* DialogTranscriptEntry::item(int32_t id) const {
    for (const auto& i : items)
        if (i.id == id) return &i;
    return nullptr;
}

int32_t HeadlessDialogBackend::run(ModalDialog& dialog) {
    // Entries are kept in the order the dialogs were shown; the index stays
    // valid while a notify procedure runs a nested dialog.
    const std::size_t index = transcript_.size();
    {
        DialogTranscriptEntry shown;
        shown.templateId = dialog.templateId();
        shown.name = dialog.name();
        shown.title = dialog.layout().title;
        for (const auto& item : dialog.items())
            shown.items.push_back({item->id(), item->className(), item->text(), item->resourceText()});
        transcript_.push_back(std::move(shown));
    }
    int presses = 0;
    std::string violation;

    Action action;
    if (!actions_.empty()) {
        // Removed before any press, so a nested dialog opened by a notify procedure takes the next
        // action, not this one again.
        action = actions_.front();
        actions_.pop_front();
    }
    if (action.kind == Action::Kind::Close) {
        dialog.close(action.item);
    } else {
        DialogItem* target = dialog.item(action.item);
        // A dialog already closed on arrival needs no press, so a missing item is no violation
        // then.
        if (!target && !dialog.isClosed())
            violation = "the dialog has no item " + std::to_string(action.item) + " to press";
        while (target && !dialog.isClosed() && presses < pressLimit_) {
            ++presses;
            target->press();
        }
    }
    if (!dialog.isClosed()) {
        // A missing item has already set the more exact message.
        if (violation.empty())
            violation = "the dialog did not close after " + std::to_string(presses) +
                              " presses of item " + std::to_string(action.item) + "; the host closed it";
        dialog.close(kClosedByHost);
    }
    if (!violation.empty()) reportViolation(dialog, violation);
    // Bound only now: a nested dialog's push_back can move the entries and would leave an earlier
    // reference dangling.
    DialogTranscriptEntry& entry = transcript_[index];
    entry.presses = presses;
    entry.violation = violation;
    entry.closedBy = *dialog.closedBy();
    return entry.closedBy;
}

void HeadlessDialogBackend::failed(int32_t templateId, const std::string& name, const std::string& why) {
    recordFailure(transcript_, templateId, name, why);
}

}  // namespace dedover::host
