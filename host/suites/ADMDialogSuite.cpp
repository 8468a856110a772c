// ADM Dialog: modal dialogs from the plug-in's templates.
#include "host/dialogs/DialogManager.h"
#include "host/dialogs/ModalDialog.h"
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

int32_t HOSTAPI modal(SPPluginRef plugin, const char* name, int32_t dialogID, int32_t style,
                      ADMDialogInitProc initProc, ADMUserData data) {
    // Through hostCall so that a fault plan can stand in for the dialog's answer.
    return hostCall(kADMDialogSuite, "Modal",
                    {plugin, name, dialogID, style, reinterpret_cast<const void*>(initProc), data},
                    [&]() -> int32_t {
                        return runModalDialog(HostState::current(), plugin, name, dialogID, initProc, data);
                    });
}

// The open dialog behind `dialog`; a non-null reference that is no such dialog is a violation.
ModalDialog* dialogOf(const char* operation, ADMDialogRef dialog) {
    ModalDialog* found = ModalDialog::fromRef(HostState::current(), dialog);
    if (!found && dialog)
        violation(operation, arg(dialog) + " is no open dialog");
    return found;
}

ADMItemRef HOSTAPI getItem(ADMDialogRef dialog, int32_t itemID) {
    return tracedCall(kADMDialogSuite, "GetItem", {dialog, itemID}, [&]() -> ADMItemRef {
        ModalDialog* d = dialogOf("GetItem", dialog);
        if (!d) return nullptr;
        DialogItem* item = d->item(itemID);
        return item ? item->ref() : nullptr;
    });
}

ADMUserData HOSTAPI getUserData(ADMDialogRef dialog) {
    return tracedCall(kADMDialogSuite, "GetUserData", {dialog}, [&]() -> ADMUserData {
        ModalDialog* d = dialogOf("GetUserData", dialog);
        return d ? d->userData() : nullptr;
    });
}

const ADMDialogSuite3 kSuite = {
    modal,
    getItem,
    getUserData,
};

}  // namespace

const ADMDialogSuite3* admDialogSuite() { return &kSuite; }

}  // namespace dedover::host::suites
