// Small text helpers shared by the SVG readers: XML whitespace, trimming,
// ASCII case folding, a locale-independent number scanner and UTF-8 encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string_view trim(std::string_view s);
inline void skipSpaces(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && isSpace(s[pos])) ++pos;
}
// Skips whitespace and at most one comma (the separator of SVG number lists).
inline void skipSeparator(std::string_view s, std::size_t& pos) {
    skipSpaces(s, pos);
    if (pos < s.size() && s[pos] == ',') {
        ++pos;
        skipSpaces(s, pos);
    }
}

std::string toLower(std::string_view s);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
bool startsWithIgnoreCase(std::string_view s, std::string_view prefix);

// Whitespace-separated tokens of s.
std::vector<std::string_view> splitSpaces(std::string_view s);

// The two number syntaxes of SVG files. Css: the number of CSS and of SVG's
// attributes ([+-] digits [. digits] [e[+-]digits], also ".5"); "6." is the
// number 6 followed by a dot. PathData: path data's grammar, which also takes
// a dot with no digits after it ("6.", "6.e1"), as the renderers read it.
enum class NumberSyntax { Css, PathData };

// Scans a number in the given syntax at s[pos]; on success stores it, advances
// pos past it and returns true. No "inf", "nan", hex or locale-dependent forms.
bool scanNumber(std::string_view s, std::size_t& pos, double& value, NumberSyntax syntax = NumberSyntax::Css);
// The same without the value: whether scanNumber would take a number at
// s[pos] (advancing pos past it if so). Converts only a number that may lie
// outside what a double holds, which scanNumber refuses.
bool skipNumber(std::string_view s, std::size_t& pos, NumberSyntax syntax = NumberSyntax::Css);

// Appends code point c (at most 0x10FFFF) to out in UTF-8.
void appendUtf8(std::string& out, std::uint32_t c);

}  // namespace dedover::host::svg
