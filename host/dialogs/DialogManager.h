// What ADM Dialog's Modal does: builds the dialog from the plug-in's
// template, runs the init procedure and hands the dialog to the backend.
#pragma once

#include "HostInterface.h"

#include <cstdint>

namespace dedover::host {

struct HostState;

// What Modal returns when no dialog could be shown (no such template, a
// malformed one, or an init procedure that refused to open it).
constexpr int32_t kModalFailed = kADMModalFailed;

// Runs one modal dialog to its end; returns the id of the item that closed
// it, or kModalFailed. Never throws.
int32_t runModalDialog(HostState& host, SPPluginRef plugin, const char* name, int32_t templateId,
                       ADMDialogInitProc initProc, ADMUserData userData);

}  // namespace dedover::host
