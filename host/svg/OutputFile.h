// Writing the module's output files: never over the file that was read, and
// atomically, so that a reader sees the old file or the whole new one and a
// failed write leaves no partial file behind.
#pragma once

#include <string>
#include <string_view>

namespace dedover::host::svg {

// Throws SvgError naming outPath when outPath is, or leads to, the same file
// as inputPath (an empty inputPath is no file).
void refuseToOverwrite(const std::string& inputPath, const std::string& outPath);

// Writes bytes to a new temporary file beside path, flushes it to disk and
// renames it to path. Throws SvgError naming path on failure, after removing
// the temporary file.
void writeFileAtomically(const std::string& path, std::string_view bytes);

}  // namespace dedover::host::svg
