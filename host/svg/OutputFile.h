// Writing the module's output files: never over the file that was read, and
// atomically, so that a reader sees the old file or the whole new one and a
// failed write leaves no partial file behind.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

// Throws SvgError naming outPath when outPath is, or leads to, the same file
// as inputPath (an empty inputPath is no file).
void refuseToOverwrite(const std::string& inputPath, const std::string& outPath);

// Writes bytes to a new temporary file beside path, flushes it to disk and
// renames it to path. Throws SvgError naming path on failure, after removing
// the temporary file, and when what is at path is no regular file (a
// directory, a device, a pipe): that is never replaced.
void writeFileAtomically(const std::string& path, std::string_view bytes);

struct OutputBytes {
    std::string path;
    std::string_view bytes;
};

// Writes several files as one: each goes to a temporary file beside its path
// first, and only once all of them are complete do they take their places.
// When one cannot be created or written, every temporary file is removed and
// no path is touched. Throws SvgError naming the path that failed.
void writeFilesAtomically(const std::vector<OutputBytes>& files);

}  // namespace dedover::host::svg
