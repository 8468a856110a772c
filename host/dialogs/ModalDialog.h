// A modal dialog while Modal runs it: built from a dialog template of the
// plug-in, with one DialogItem per template item. The plug-in reaches both
// through the opaque ADMDialogRef / ADMItemRef, which are only accepted while
// the dialog is open (fromRef answers null for anything else).
#pragma once

#include "HostInterface.h"
#include "host/resources/ResourceTypes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dedover::host {

class DialogBackend;
class ModalDialog;
struct HostState;

class DialogItem {
public:
    DialogItem(ModalDialog& owner, const DialogItemTemplate& layout);

    ADMItemRef ref() { return reinterpret_cast<ADMItemRef>(this); }
    // The item behind `ref` of a dialog open in `host`, or null.
    static DialogItem* fromRef(const HostState& host, ADMItemRef ref);

    ModalDialog& dialog() const { return owner_; }
    const DialogItemTemplate& layout() const { return layout_; }
    // The id as the plug-in passes it: the stored 16 bits read as signed (0xFFFF is -1).
    int32_t id() const { return static_cast<int16_t>(layout_.id); }
    std::string className() const { return layout_.className(); }
    bool isButton() const;

    // The item's text: the template's text until SetText replaces it. An item
    // whose template names a resource by number (a picture) has an empty text
    // and that number in resourceText().
    const std::string& text() const { return text_; }
    std::optional<uint16_t> resourceText() const { return resourceText_; }
    void setText(std::string text);

    ADMItemNotifyProc notifyProc() const { return notify_; }
    void setNotifyProc(ADMItemNotifyProc proc) { notify_ = proc; }

    // The user acts on the item: its notify procedure runs, or the host's
    // default handling when none is installed.
    void press();
    // The host's default handling: an OK (1) or Cancel (2) button closes the dialog with its id.
    void defaultNotify();

private:
    ModalDialog& owner_;
    DialogItemTemplate layout_;
    std::string text_;
    std::optional<uint16_t> resourceText_;
    ADMItemNotifyProc notify_ = nullptr;
};

class ModalDialog {
public:
    // Open from construction to destruction: listed in host.openDialogs and
    // counted in the host's ledger meanwhile.
    ModalDialog(HostState& host, SPPluginRef plugin, std::string name, int32_t templateId, DialogTemplate layout,
                ADMUserData userData);
    ~ModalDialog();
    ModalDialog(const ModalDialog&) = delete;
    ModalDialog& operator=(const ModalDialog&) = delete;

    ADMDialogRef ref() { return reinterpret_cast<ADMDialogRef>(this); }
    // The dialog behind `ref` open in `host`, or null.
    static ModalDialog* fromRef(const HostState& host, ADMDialogRef ref);

    SPPluginRef plugin() const { return plugin_; }
    const std::string& name() const { return name_; }
    int32_t templateId() const { return templateId_; }
    const DialogTemplate& layout() const { return layout_; }
    ADMUserData userData() const { return userData_; }

    const std::vector<std::unique_ptr<DialogItem>>& items() const { return items_; }
    // The first item with that id, or null.
    DialogItem* item(int32_t id) const;

    // The backend showing the dialog, told about changes while it is shown.
    DialogBackend* backend() const { return backend_; }
    void setBackend(DialogBackend* backend) { backend_ = backend; }

    // Ends the dialog; Modal returns `itemId`. Only the first close counts.
    void close(int32_t itemId);
    bool isClosed() const { return closedBy_.has_value(); }
    std::optional<int32_t> closedBy() const { return closedBy_; }

private:
    HostState& host_;
    SPPluginRef plugin_;
    std::string name_;
    int32_t templateId_;
    DialogTemplate layout_;
    ADMUserData userData_;
    std::vector<std::unique_ptr<DialogItem>> items_;
    DialogBackend* backend_ = nullptr;
    std::optional<int32_t> closedBy_;
};

}  // namespace dedover::host
