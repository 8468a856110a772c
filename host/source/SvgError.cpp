/*
 * Turns a byte offset into a line and column, and joins these with the file's name into the text
 * what() returns; the accessors keep the parts separate.
 */
#include "host/source/SvgError.h"

namespace dedover::host::svg {

namespace {

std::string describe(const std::string& file, const std::string& message, TextPosition where) {
    std::string out = file.empty() ? std::string("<svg>") : file;
    if (where.line != 0) out += ":" + std::to_string(where.line) + ":" + std::to_string(where.column);
    return out + ": " + message;
}

}  // namespace

TextPosition positionAt(std::string_view text, std::size_t offset) {
    if (offset > text.size()) offset = text.size();
    TextPosition pos{1, 1};
    std::size_t i = 0;
    if (text.substr(0, 3) == "\xEF\xBB\xBF" && offset >= 3) i = 3;  // a byte-order mark is no character
    for (; i < offset; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++pos.line;
            pos.column = 1;
        } else if ((c & 0xC0) != 0x80) {  // UTF-8 continuation bytes add no column
            ++pos.column;
        }
    }
    return pos;
}

// The base class is initialised first, so describe reads both strings before they are moved into
// the members.
SvgError::SvgError(std::string file, std::string message, TextPosition where)
    : std::runtime_error(describe(file, message, where)),
      file_(std::move(file)),
      message_(std::move(message)),
      where_(where) {}

}  // namespace dedover::host::svg
