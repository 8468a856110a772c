// The one exception the SVG module throws: a message that names the file
// and, where the fault has a place in the text, its line and column.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace dedover::host::svg {

// A place in a text: 1-based line and column (columns count characters,
// not bytes). Zero means "no place".
struct TextPosition {
    std::size_t line = 0;
    std::size_t column = 0;
};

// The line and column of the byte at offset in text (offsets past the end
// give the position just after the last character).
TextPosition positionAt(std::string_view text, std::size_t offset);

class SvgError : public std::runtime_error {
public:
    // what() reads "file:line:column: message", or "file: message" without a place.
    SvgError(std::string file, std::string message, TextPosition where = {});

    const std::string& file() const { return file_; }
    const std::string& message() const { return message_; }
    std::size_t line() const { return where_.line; }
    std::size_t column() const { return where_.column; }

private:
    std::string file_;
    std::string message_;
    TextPosition where_;
};

}  // namespace dedover::host::svg
