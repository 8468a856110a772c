// Reading a drawing's bytes from disk. Only ordinary files are read, and
// only up to a bound, both checked before anything is read: a FIFO, a
// device or a /proc file could block or never end, and a file larger than
// the bound could not be held anyway.
#pragma once

#include <cstdint>
#include <string>

namespace dedover::host::svg {

// The bytes of the file at path. Throws SvgError naming the file when it
// cannot be opened, is not an ordinary file, is larger than maxBytes, or
// changes size while it is read.
std::string readSourceFile(const std::string& path, std::uint64_t maxBytes);

// The message for a file larger than maxBytes: "the file is larger than N MiB ...".
std::string tooLargeMessage(std::uint64_t maxBytes, const char* what = "the file");

}  // namespace dedover::host::svg
