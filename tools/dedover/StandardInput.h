// Standard input read whole, byte for byte (`-` as a file name).
#pragma once

#include <string>

namespace dedover::cli {

// The name a document read from standard input is given in messages.
constexpr const char* kStandardInputName = "(standard input)";

// Everything on standard input, unchanged (no line-end translation). Throws
// InputError when it cannot be read.
std::string readStandardInput();

// Switches standard input to binary reads where the C runtime would
// translate line ends (one backend a platform: StandardInput_posix.cpp,
// StandardInput_win32.cpp).
void readStandardInputAsBytes();

}  // namespace dedover::cli
