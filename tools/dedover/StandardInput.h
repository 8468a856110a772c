// Standard input read whole, byte for byte (`-` as a file name), within the
// bound a drawing file has.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace dedover::cli {

// The name a document read from standard input is given in messages.
constexpr const char* kStandardInputName = "(standard input)";

// Everything on standard input, unchanged (no line-end translation), when it
// is at most maxBytes. Standard input that is a file larger than that is
// refused before it is read; a pipe, as soon as more than maxBytes came.
// Throws DocumentError naming "(standard input)" for either, InputError when
// it cannot be read.
std::string readStandardInput(std::uint64_t maxBytes);

// Switches standard input to binary reads where the C runtime would
// translate line ends (one backend a platform: StandardInput_posix.cpp,
// StandardInput_win32.cpp).
void readStandardInputAsBytes();

// The size of standard input when it is an ordinary file; nothing for a
// pipe, a terminal or a device.
std::optional<std::uint64_t> standardInputFileSize();

}  // namespace dedover::cli
