/*
 * Reads standard input to its end in 64 KiB pieces, after switching it to binary, and throws a
 * DocumentError once the bound is passed. A regular file is refused by its size before the first
 * read; for other input the bytes are counted as they come.
 */
#include "StandardInput.h"

#include "ToolErrors.h"

#include "host/source/SourceFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dedover::cli {

namespace {

[[noreturn]] void refuseTooLarge(std::uint64_t maxBytes) {
    const std::string message = host::svg::tooLargeMessage(maxBytes, "standard input");
    throw DocumentError(std::string(kStandardInputName) + ": " + message, {kStandardInputName, 0, 0, message});
}

}  // namespace

std::string readStandardInput(std::uint64_t maxBytes) {
    readStandardInputAsBytes();
    if (const std::optional<std::uint64_t> size = standardInputFileSize(); size && *size > maxBytes)
        refuseTooLarge(maxBytes);
    std::string text;
    char buffer[65536];
    std::size_t n;
    // One byte past the bound tells a pipe that holds more from one that holds exactly that much.
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        // Comparing with the room left, rather than adding to the size, cannot overflow, and the
        // min keeps the subtraction from wrapping: with maxBytes 10 and 8 bytes held, a read of 3
        // exceeds the 2 left.
        if (n > maxBytes - std::min<std::uint64_t>(maxBytes, text.size())) refuseTooLarge(maxBytes);
        text.append(buffer, n);
    }
    if (std::ferror(stdin)) throw InputError(std::string(kStandardInputName) + ": cannot read: " + std::strerror(errno));
    return text;
}

}  // namespace dedover::cli
