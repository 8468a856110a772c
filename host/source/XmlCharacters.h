// The characters of a text: valid UTF-8, and only those XML allows
// (its Char: tab, line feed, carriage return, U+0020-U+D7FF,
// U+E000-U+FFFD, U+10000-U+10FFFF). Both are looked for in one pass over
// the bytes, mostly ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace dedover::host::svg {

// The offset of the first byte that does not begin a valid UTF-8 sequence
// (or begins one cut short, overlong, a surrogate or beyond U+10FFFF);
// npos when all of text is valid UTF-8.
std::size_t findInvalidUtf8(std::string_view text);

// Words for the bytes at offset: "byte 0xC3, then 0x28".
std::string describeBytes(std::string_view text, std::size_t offset);

// The offset of the first character of valid UTF-8 text that XML does not
// allow; npos when there is none. The zero byte counts among them.
std::size_t findForbiddenCharacter(std::string_view text);

// "U+0001" for the character at offset of valid UTF-8 text.
std::string describeCharacter(std::string_view text, std::size_t offset);

}  // namespace dedover::host::svg
