#include "host/source/XmlCharacters.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace dedover::host::svg {

namespace {

constexpr std::size_t npos = std::string_view::npos;

unsigned byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Whether the eight bytes at p are all ASCII and none below 0x20.
bool plainAsciiWord(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    constexpr std::uint64_t high = 0x8080808080808080ull, below20 = 0x2020202020202020ull;
    // A byte with its high bit set shows in w itself. With none, subtracting
    // 0x20 from each byte sets a high bit exactly where (at the lowest such
    // byte first) a byte is below 0x20: bytes not below it borrow nothing.
    return ((w | (w - below20)) & high) == 0;
}

// The length of the UTF-8 sequence at i, 0 when it is not valid.
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    const unsigned c = byteAt(s, i);
    if (c < 0x80) return 1;
    std::size_t n;
    unsigned lowest, highest;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2, lowest = 0x80, highest = 0xBF;
    else if (c == 0xE0) n = 3, lowest = 0xA0, highest = 0xBF;  // no overlong form
    else if (c == 0xED) n = 3, lowest = 0x80, highest = 0x9F;  // no surrogate
    else if (c >= 0xE1 && c <= 0xEF) n = 3, lowest = 0x80, highest = 0xBF;
    else if (c == 0xF0) n = 4, lowest = 0x90, highest = 0xBF;
    else if (c >= 0xF1 && c <= 0xF3) n = 4, lowest = 0x80, highest = 0xBF;
    else if (c == 0xF4) n = 4, lowest = 0x80, highest = 0x8F;  // nothing past U+10FFFF
    else return 0;
    if (i + n > s.size()) return 0;
    if (byteAt(s, i + 1) < lowest || byteAt(s, i + 1) > highest) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if ((byteAt(s, i + k) & 0xC0) != 0x80) return 0;
    return n;
}

std::uint32_t codePointAt(std::string_view s, std::size_t i) {
    const unsigned c = byteAt(s, i);
    if (c < 0x80) return c;
    const std::size_t n = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    std::uint32_t cp = c & (0x7F >> n);
    for (std::size_t k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (byteAt(s, i + k) & 0x3F);
    return cp;
}

bool allowedControl(unsigned c) { return c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::size_t findInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size()) {
            std::uint64_t w;
            std::memcpy(&w, text.data() + i, 8);
            if ((w & 0x8080808080808080ull) == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t n = sequenceLength(text, i);
        if (n == 0) return i;
        i += n;
    }
    return npos;
}

std::string describeBytes(std::string_view text, std::size_t offset) {
    std::string out;
    char hex[8];
    for (std::size_t k = 0; k < 3 && offset + k < text.size(); ++k) {
        std::snprintf(hex, sizeof hex, "0x%02X", byteAt(text, offset + k));
        out += k == 0 ? "byte " : k == 1 ? ", then " : " ";
        out += hex;
    }
    return out;
}

std::size_t findForbiddenCharacter(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        if (i + 8 <= text.size() && plainAsciiWord(text.data() + i)) {
            i += 8;
            continue;
        }
        const unsigned c = byteAt(text, i);
        if (c < 0x20) {
            if (!allowedControl(c)) return i;
            ++i;
        } else if (c < 0x80) {
            ++i;
        } else if (c == 0xEF) {
            // U+FFFE and U+FFFF: EF BF BE, EF BF BF.
            if (i + 2 < text.size() && byteAt(text, i + 1) == 0xBF && byteAt(text, i + 2) >= 0xBE) return i;
            i += 3;
        } else {
            i += c < 0xC0 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        }
    }
    return npos;
}

std::string describeCharacter(std::string_view text, std::size_t offset) {
    char out[16];
    std::snprintf(out, sizeof out, "U+%04X", static_cast<unsigned>(codePointAt(text, offset)));
    return out;
}

}  // namespace dedover::host::svg
