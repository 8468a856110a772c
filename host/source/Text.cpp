#include "host/source/Text.h"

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

NumberText lexNumber(std::string_view s, std::size_t pos, NumberSyntax syntax) {
    NumberText n;
    std::size_t i = pos;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) n.negative = s[i++] == '-';
    n.mantissa = i;
    std::size_t digits = 0;
    long magnitude = 0;       // the power of ten of the first significant digit, plus one
    bool significant = false; // a digit other than 0 seen
    for (; i < s.size() && isDigit(s[i]); ++i, ++digits) {
        if (s[i] != '0') significant = true;
        if (significant && magnitude < 100000) ++magnitude;
    }
    if (i < s.size() && s[i] == '.') {
        const std::size_t dot = i++;
        std::size_t fraction = 0;
        for (; i < s.size() && isDigit(s[i]); ++i, ++fraction) {
            if (significant) continue;
            if (s[i] != '0') significant = true;
            else if (magnitude > -100000) --magnitude;
        }
        // "1.": in CSS the number ends before the dot; path data takes the dot.
        if (fraction == 0 && (syntax == NumberSyntax::Css || digits == 0)) i = dot;
        digits += fraction;
    }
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
    n.surelyInRange = !significant || (magnitude + exponent <= 300 && magnitude + exponent >= -300);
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
    // Most numbers have neither an exponent nor 300 digits: such a number
    // lies within what a double holds, and its digits are only passed over.
    const char* const begin = s.data();
    const char* const end = begin + s.size();
    const char* p = begin + pos;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* digitsFrom = p;
    while (p < end && isDigit(*p)) ++p;
    std::size_t digits = static_cast<std::size_t>(p - digitsFrom);
    if (p < end && *p == '.') {
        const char* const dot = p++;
        digitsFrom = p;
        while (p < end && isDigit(*p)) ++p;
        const auto fraction = static_cast<std::size_t>(p - digitsFrom);
        if (fraction == 0 && (syntax == NumberSyntax::Css || digits == 0)) p = dot;  // as lexNumber
        digits += fraction;
    }
    if (digits == 0) return false;
    const bool exponent = p < end && (*p == 'e' || *p == 'E');
    if (!exponent && digits < 300) {
        pos = static_cast<std::size_t>(p - begin);
        return true;
    }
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
