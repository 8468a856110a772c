#include "host/dialogs/DialogManager.h"

#include "host/core/HostState.h"
#include "host/dialogs/DialogBackend.h"
#include "host/dialogs/HeadlessDialogBackend.h"
#include "host/dialogs/ModalDialog.h"
#include "host/resources/ResourceSource.h"

#include <exception>

namespace dedover::host {

namespace {
// Shows dialogs when the running host has no backend of its own.
DialogBackend& fallbackBackend() {
    static HeadlessDialogBackend backend;
    return backend;
}
}  // namespace

int32_t runModalDialog(HostState& host, SPPluginRef plugin, const char* name, int32_t templateId,
                       ADMDialogInitProc initProc, ADMUserData userData) {
    DialogBackend& backend = host.dialogs ? *host.dialogs : fallbackBackend();
    const std::string dialogName = name ? name : "";
    // Records why no dialog was shown, in the transcript and as a violation.
    auto fail = [&](const std::string& why) {
        backend.failed(templateId, dialogName, why);
        host.violation("Modal", "\"" + dialogName + "\" (template " + std::to_string(templateId) + "): " + why);
        return kModalFailed;
    };
    try {
        if (host.plugin && plugin != host.plugin) return fail("the plug-in reference is not the plug-in's");
        std::optional<DialogTemplate> layout;
        if (host.resources && templateId >= 0 && templateId <= 0xFFFF)
            layout = host.resources->dialog(static_cast<uint32_t>(templateId));
        if (!layout) return fail("no dialog template " + std::to_string(templateId) + " in the plug-in's resources");
        ModalDialog dialog(host, plugin, dialogName, templateId, std::move(*layout), userData);
        dialog.setBackend(&backend);
        if (initProc) {
            const AIErr err = initProc(dialog.ref());
            // A refusing init procedure keeps the dialog closed; that is the plug-in's right.
            if (err != kNoErr) {
                backend.failed(templateId, dialogName,
                               "the init procedure returned " + std::to_string(err) + "; the dialog was not opened");
                return kModalFailed;
            }
        }
        return backend.run(dialog);
    } catch (const std::exception& e) {
        // Nothing may unwind into the plug-in.
        return fail(e.what());
    }
}

}  // namespace dedover::host
