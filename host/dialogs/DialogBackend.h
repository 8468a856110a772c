// How the host shows a modal dialog once Modal has built it and its init
// procedure has run. The headless backend records what is shown and presses
// the default button; a window backend creates the dialog from the template,
// calls DialogItem::press() when the user acts on an item, and mirrors
// changes made while the dialog is shown.
#pragma once

#include "ADMDialog.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dedover::host {

class DialogItem;
class ModalDialog;

class DialogBackend {
public:
    virtual ~DialogBackend() = default;

    // The id Modal returns for a dialog the host had to close; apart from
    // kModalFailed (no dialog could be shown), so that the two can be told apart.
    static constexpr int32_t kClosedByHost = kADMModalClosedByHost;

    // Shows the dialog and runs it until it is closed (ModalDialog::isClosed);
    // returns the id of the item that closed it, which Modal returns.
    virtual int32_t run(ModalDialog& dialog) = 0;

    // An item's text was changed while the dialog is shown.
    virtual void textChanged(ModalDialog& /*dialog*/, DialogItem& /*item*/) {}
    // The dialog was closed from inside (e.g. DefaultNotify on its OK button).
    virtual void closed(ModalDialog& /*dialog*/) {}
    // Modal could not build the dialog (e.g. no such template); nothing was shown.
    virtual void failed(int32_t /*templateId*/, const std::string& /*name*/, const std::string& /*why*/) {}

protected:
    // Tells the running host (if any) that the shown dialog misbehaved.
    static void reportViolation(const ModalDialog& dialog, const std::string& violation);

    // Adds to a backend's transcript the entry of a dialog Modal could not
    // build: its template and name, closed with kADMModalFailed, and why.
    template <class Entry>
    static void recordFailure(std::vector<Entry>& transcript, int32_t templateId, const std::string& name,
                              const std::string& why) {
        Entry entry;
        entry.templateId = templateId;
        entry.name = name;
        entry.closedBy = kADMModalFailed;
        entry.failure = why;
        transcript.push_back(std::move(entry));
    }
};

}  // namespace dedover::host
