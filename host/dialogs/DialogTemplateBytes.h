// A parsed dialog template written back in the classic DLGTEMPLATE layout,
// the bytes the system's dialog manager (DialogBoxIndirectParamW) takes.
// For a template read from a module, the result is the module's own bytes.
#pragma once

#include "host/resources/ResourceTypes.h"

#include <cstdint>
#include <vector>

namespace dedover::host {

std::vector<uint8_t> dialogTemplateBytes(const DialogTemplate& dialog);

}  // namespace dedover::host
