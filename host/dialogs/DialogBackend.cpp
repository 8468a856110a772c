/*
 * Reports a dialog's misbehaviour to the current host as a "Modal" violation with its name and
 * template; without a current host, nothing is reported.
 */
#include "host/dialogs/DialogBackend.h"

#include "host/core/HostState.h"
#include "host/dialogs/ModalDialog.h"

namespace dedover::host {

void DialogBackend::reportViolation(const ModalDialog& dialog, const std::string& violation) {
    if (HostState* host = HostState::currentOrNull())
        host->violation("Modal",
                        "\"" + dialog.name() + "\" (template " + std::to_string(dialog.templateId()) + "): " + violation);
}

}  // namespace dedover::host
