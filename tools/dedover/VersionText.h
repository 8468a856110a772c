// What `dedover --version` prints: the tool's version and that of the
// plug-in module it would load, read from the module's version block.
#pragma once

#include <string>

namespace dedover::cli {

// "dedover 8.1.1\nplug-in 8.1.1.0 (build/native/Dedover.so)"; where the
// module cannot be found or read, its line says why.
std::string versionText();

}  // namespace dedover::cli
