/*
 * Opens a file, passing the name's bytes to fopen unconverted.
 */
#include "host/core/FileNames.h"

namespace dedover::host {

std::FILE* openFile(const std::string& name, const char* mode) { return std::fopen(name.c_str(), mode); }

}  // namespace dedover::host
