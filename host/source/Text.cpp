#include "host/source/Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace dedover::host::svg {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view trim(std::string_view s) {
    std::size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string toLower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool startsWithIgnoreCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && equalsIgnoreCase(s.substr(0, prefix.size()), prefix);
}

std::vector<std::string_view> splitSpaces(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (true) {
        skipSpaces(s, pos);
        if (pos >= s.size()) break;
        const std::size_t start = pos;
        while (pos < s.size() && !isSpace(s[pos])) ++pos;
        out.push_back(s.substr(start, pos - start));
    }
    return out;
}

namespace {

// A number's text as scanNumber's syntax finds it at s[pos].
struct NumberText {
    bool found = false;
    bool negative = false;
    std::size_t mantissa = 0, end = 0;  // the unsigned number: s[mantissa, end)
    // Whether its value is surely a finite double that is not too small for
    // one: at most 10^300 and, unless zero, at least 10^-300 in magnitude.
    bool surelyInRange = false;
};

// Inlined where it is called: in path data it runs for every number.
[[gnu::always_inline]] inline NumberText lexNumber(std::string_view s, std::size_t pos, NumberSyntax syntax) {
    NumberText n;
    std::size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
    n.mantissa = i;
    const std::size_t whole = i;  // the digits before the dot: s[whole, wholeEnd)
    while (i < s.size() && isDigit(s[i])) ++i;
    const std::size_t wholeEnd = i;
    std::size_t fraction = i, fractionEnd = i;  // the digits after it
    if (i < s.size() && s[i] == '.') {
        const std::size_t dot = i++;
        fraction = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        fractionEnd = i;
        // "1.": in CSS the number ends before the dot; path data takes the dot.
        if (fractionEnd == fraction && (syntax == NumberSyntax::Css || wholeEnd == whole)) i = dot;
    }
    const std::size_t digits = (wholeEnd - whole) + (fractionEnd - fraction);
    if (digits == 0) return n;
    long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) negativeExponent = s[j++] == '-';
        if (j < s.size() && isDigit(s[j])) {
            for (; j < s.size() && isDigit(s[j]); ++j)
                if (exponent < 100000) exponent = exponent * 10 + (s[j] - '0');
            if (negativeExponent) exponent = -exponent;
            i = j;
        }
    }
    n.found = true;
    n.end = i;
    // Fewer than 300 digits and no exponent: within range, whatever they are.
    // Otherwise the power of ten of the first significant digit, plus one,
    // decides (none: the number is zero).
    if (exponent == 0 && digits < 300) {
        n.surelyInRange = true;
        return n;
    }
    constexpr long kFar = 100000;  // past any double's range either way
    const std::string_view wholeDigits = s.substr(whole, wholeEnd - whole);
    const std::string_view fractionDigits = s.substr(fraction, fractionEnd - fraction);
    long magnitude = 0;
    if (const std::size_t first = wholeDigits.find_first_not_of('0'); first != std::string_view::npos)
        magnitude = std::min<long>(static_cast<long>(wholeDigits.size() - first), kFar);
    else if (const std::size_t zeros = fractionDigits.find_first_not_of('0'); zeros != std::string_view::npos)
        magnitude = -std::min<long>(static_cast<long>(zeros), kFar);
    else
        exponent = 0;  // zero: in range, whatever its exponent
    n.surelyInRange = magnitude + exponent <= 300 && magnitude + exponent >= -300;
    return n;
}

// The value of a number lexNumber found; false when a double cannot hold it.
bool convert(std::string_view s, const NumberText& n, double& value) {
    double magnitude = 0;
    const auto result = std::from_chars(s.data() + n.mantissa, s.data() + n.end, magnitude, std::chars_format::general);
    // Out of range (1e999, 1e-999) counts as no number: no drawing uses them.
    if (result.ec != std::errc() || result.ptr != s.data() + n.end || !std::isfinite(magnitude)) return false;
    value = n.negative ? -magnitude : magnitude;
    return true;
}

}  // namespace

bool scanNumber(std::string_view s, std::size_t& pos, double& value, NumberSyntax syntax) {
    const NumberText n = lexNumber(s, pos, syntax);
    if (!n.found || !convert(s, n, value)) return false;
    pos = n.end;
    return true;
}

bool skipNumber(std::string_view s, std::size_t& pos, NumberSyntax syntax) {
    const NumberText n = lexNumber(s, pos, syntax);
    double value = 0;
    if (!n.found || (!n.surelyInRange && !convert(s, n, value))) return false;
    pos = n.end;
    return true;
}

void appendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace dedover::host::svg
