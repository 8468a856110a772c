/*
 * Converts host result codes between text and number. Parsing tries decimal, then 0x hexadecimal,
 * then four characters, so a text has one reading at most; describing chooses the form from the
 * value's upper half. The spelling is checked before strtoll runs, because strtoll alone accepts
 * more than these forms allow.
 */
#include "host/core/ResultCodes.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace dedover::host {

namespace {

bool isPrintable(unsigned char c) { return c >= 0x20 && c < 0x7F; }

std::optional<long long> parseInteger(std::string_view text, int base) {
    if (text.empty()) return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    // strtoll reports overflow through errno and does not reset it on success, so an old error
    // would otherwise refuse a good number.
    errno = 0;
    const long long value = std::strtoll(s.c_str(), &end, base);
    if (errno != 0 || end != s.c_str() + s.size()) return std::nullopt;
    return value;
}

bool isDecimal(std::string_view text) {
    // A lone "-" or an empty text leaves i at the size and is refused.
    std::size_t i = (!text.empty() && text[0] == '-') ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

// Hex digits only: strtoll alone would also take a sign and leading spaces.
bool isHex(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::optional<AIErr> parseResultCode(std::string_view text) {
    if (isDecimal(text)) {
        const auto value = parseInteger(text, 10);
        if (!value || *value < std::numeric_limits<int32_t>::min() || *value > std::numeric_limits<int32_t>::max())
            return std::nullopt;
        return static_cast<AIErr>(*value);
    }
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        if (!isHex(text.substr(2))) return std::nullopt;
        const auto value = parseInteger(text.substr(2), 16);
        if (!value || *value < 0 || *value > 0xFFFFFFFFLL) return std::nullopt;
        // The upper half of the range wraps to negative codes: "0xFFFFFF94" gives -108.
        return static_cast<AIErr>(static_cast<uint32_t>(*value));
    }
    // "0x1F" also has four characters, but the branch above has already read it as 31.
    if (text.size() == 4) {
        for (char c : text)
            if (!isPrintable(static_cast<unsigned char>(c))) return std::nullopt;
        return AI_FOURCC(text[0], text[1], text[2], text[3]);
    }
    return std::nullopt;
}

std::string describeResultCode(AIErr code) {
    // The shift keeps the sign: -108 gives -1 and 271 gives 0, both shown in decimal, while
    // 0x5345474D gives 0x5345 and goes on to the character test.
    const int32_t hi = code >> 16;
    if (hi == 0 || hi == -1) return std::to_string(code);
    const auto u = static_cast<uint32_t>(code);
    const char chars[4] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16), static_cast<char>(u >> 8),
                           static_cast<char>(u)};
    bool printable = true;
    for (char c : chars) printable = printable && isPrintable(static_cast<unsigned char>(c));
    if (printable) return "'" + std::string(chars, 4) + "'";
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", u);
    return hex;
}

}  // namespace dedover::host
