/*
 * Runs the state of a modal dialog and its items, and resolves the plug-in's references to them. A
 * dialog stands in the host's openDialogs from construction to destruction, and both fromRef
 * functions search just that list. A press goes to the item's notify procedure or to
 * defaultNotify(), which may close the dialog; text changes and the first close are passed on to
 * the backend, if one is set.
 */
#include "host/dialogs/ModalDialog.h"

#include "host/core/HostState.h"
#include "host/dialogs/DialogBackend.h"

#include <algorithm>

namespace dedover::host {

// --- DialogItem --------------------------------------------------------------

DialogItem::DialogItem(ModalDialog& owner, const DialogItemTemplate& layout) : owner_(owner), layout_(layout) {
    // A text given as a number names a resource, so text_ stays empty.
    if (layout_.text.ordinal) resourceText_ = layout_.text.ordinal;
    else text_ = layout_.text.text;
}

DialogItem* DialogItem::fromRef(const HostState& host, ADMItemRef ref) {
    if (!ref) return nullptr;
    // Compares references without following them, so an unknown one yields null.
    for (ModalDialog* d : host.openDialogs)
        for (const auto& item : d->items())
            if (item->ref() == ref) return item.get();
    return nullptr;
}

bool DialogItem::isButton() const {
    return layout_.windowClass.ordinal ? *layout_.windowClass.ordinal == dialog_class::kButton
                                       : layout_.className() == "Button" || layout_.className() == "BUTTON";
}

void DialogItem::setText(std::string text) {
    text_ = std::move(text);
    // An item has either a text or a resource number; the new text ends the latter.
    resourceText_.reset();
    if (DialogBackend* backend = owner_.backend()) backend->textChanged(owner_, *this);
}

void DialogItem::press() {
    if (notify_) {
        // The notifier describes the event; the plug-in only passes it back to DefaultNotify.
        struct Notification {
            DialogItem* item;
        } notification{this};
        // The notification lives in this stack frame, so its reference is valid only until the
        // procedure returns.
        notify_(ref(), reinterpret_cast<ADMNotifierRef>(&notification));
    } else {
        defaultNotify();
    }
}

void DialogItem::defaultNotify() {
    const int32_t itemId = id();
    // Ids 1 and 2 are the standard OK and Cancel. Other buttons, and items of another class with
    // these ids, leave the dialog open.
    if (isButton() && (itemId == 1 || itemId == 2)) owner_.close(itemId);
}

// --- ModalDialog -------------------------------------------------------------

ModalDialog::ModalDialog(HostState& host, SPPluginRef plugin, std::string name, int32_t templateId,
                         DialogTemplate layout, ADMUserData userData)
    : host_(host),
      plugin_(plugin), name_(std::move(name)), templateId_(templateId), layout_(std::move(layout)), userData_(userData) {
    // Reads the member, since the parameter has been moved from.
    for (const auto& item : layout_.items) items_.push_back(std::make_unique<DialogItem>(*this, item));
    host_.openDialogs.push_back(this);
    ++host_.holdings.dialogs;
}

ModalDialog::~ModalDialog() {
    auto& open = host_.openDialogs;
    // Removes this dialog by value, wherever it stands in the list.
    open.erase(std::remove(open.begin(), open.end(), this), open.end());
    --host_.holdings.dialogs;
}

ModalDialog* ModalDialog::fromRef(const HostState& host, ADMDialogRef ref) {
    if (!ref) return nullptr;
    for (ModalDialog* d : host.openDialogs)
        if (d->ref() == ref) return d;
    return nullptr;
}

DialogItem* ModalDialog::item(int32_t id) const {
    for (const auto& item : items_)
        if (item->id() == id) return item.get();
    return nullptr;
}

void ModalDialog::close(int32_t itemId) {
    // The first close wins: a later call neither changes the id nor tells the backend again. The
    // id is set before the callback, so a close() made from within it returns here.
    if (closedBy_) return;
    closedBy_ = itemId;
    if (backend_) backend_->closed(*this);
}

}  // namespace dedover::host
