// Standard input read whole, byte for byte (`-` as a file name).
#pragma once

#include <string>

namespace dedover::cli {

// The name a document read from standard input is given in messages.
constexpr const char* kStandardInputName = "(standard input)";

// Everything on standard input, unchanged (no line-end translation). Throws
// InputError when it cannot be read.
std::string readStandardInput();

}  // namespace dedover::cli
