// Host result codes as a user types and reads them: decimal numbers or
// four-character codes such as SEGM, whose first character is the most
// significant byte. The tool's messages and --fail, the validator's findings
// and the tests all read and show codes here.
#pragma once

#include "HostTypes.h"

#include <optional>
#include <string>
#include <string_view>

namespace dedover::host {

// "-108", "271", "0x5345474D" or four characters ("SEGM", "!sel"). A text of
// four digits is read as a decimal number. Nothing for anything else.
std::optional<AIErr> parseResultCode(std::string_view text);

// Decimal for codes whose upper 16 bits are all zeros or all ones (as the
// error dialog shows them), the four characters in quotes when they are all
// printable, else hexadecimal: "-108", "'SEGM'", "0x00010000".
std::string describeResultCode(AIErr code);

}  // namespace dedover::host
