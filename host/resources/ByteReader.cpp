/*
 * Decodes resource bytes through a cursor, pos_, that each successful read leaves just past what
 * it took. The fixed-size reads call need() before touching the data and move the cursor only
 * afterwards, so one that throws leaves it in place. Strings are measured first, unit by unit,
 * then converted to UTF-8 in one pass from where they began.
 */
#include "host/resources/ByteReader.h"

#include <cstdio>

namespace dedover::host {

namespace {
// Does not check cp itself: utf16ToUtf8 keeps surrogates out, and a pair cannot exceed 0x10FFFF.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::string utf16ToUtf8(const uint8_t* units, std::size_t count) {
    std::string out;
    out.reserve(count);
    // Built from single bytes, so units may be unaligned and the machine's byte order does not
    // matter.
    auto unit = [&](std::size_t i) { return static_cast<uint32_t>(units[2 * i] | (units[2 * i + 1] << 8)); };
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t u = unit(i);
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < count && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (unit(i + 1) - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            appendUtf8(out, 0xFFFD);
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// pos counts from data_[0]; base_ is added here, so callers must not add it.
void ByteReader::failAt(std::size_t pos, const std::string& what) const {
    char where[64];
    std::snprintf(where, sizeof where, "offset %zu (0x%zx)", base_ + pos, base_ + pos);
    throw ResourceError(origin_ + ": " + where + ": " + what);
}

// Compares with what is left instead of adding n to pos_, which could wrap; this relies on pos_
// never exceeding size_.
void ByteReader::need(std::size_t n, const char* what) const {
    if (n > remaining())
        failAt(pos_, std::string(what) + ": needs " + std::to_string(n) + " bytes, only " +
                         std::to_string(remaining()) + " left");
}

// The end itself is allowed, leaving nothing to read.
void ByteReader::seek(std::size_t pos, const char* what) {
    if (pos > size_) failAt(pos_, std::string(what) + ": runs past the end");
    pos_ = pos;
}

void ByteReader::skip(std::size_t n, const char* what) {
    need(n, what);
    pos_ += n;
}

void ByteReader::align4(const char* what) {
    // Rounds up: 5 becomes 8, 8 stays 8.
    std::size_t aligned = (pos_ + 3) & ~std::size_t{3};
    if (aligned > size_) failAt(pos_, std::string(what) + ": padding runs past the end");
    pos_ = aligned;
}

uint8_t ByteReader::u8(const char* what) {
    need(1, what);
    return data_[pos_++];
}

uint16_t ByteReader::u16(const char* what) {
    need(2, what);
    uint16_t v = static_cast<uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
    pos_ += 2;
    return v;
}

uint32_t ByteReader::u32(const char* what) {
    need(4, what);
    uint32_t v = uint32_t{data_[pos_]} | (uint32_t{data_[pos_ + 1]} << 8) | (uint32_t{data_[pos_ + 2]} << 16) |
                 (uint32_t{data_[pos_ + 3]} << 24);
    pos_ += 4;
    return v;
}

// Returns a pointer into the caller's buffer, not a copy.
const uint8_t* ByteReader::bytes(std::size_t n, const char* what) {
    need(n, what);
    const uint8_t* p = data_ + pos_;
    pos_ += n;
    return p;
}

std::string ByteReader::sz(const char* what) {
    const std::size_t start = pos_;
    std::size_t count = 0;
    for (;;) {
        // Tested before u16() so that the error gives the string's start, not where the data ran
        // out.
        if (remaining() < 2) failAt(start, std::string(what) + ": string has no terminator before the end");
        uint16_t u = u16(what);
        if (u == 0) break;
        ++count;
    }
    return utf16ToUtf8(data_ + start, count);
}

NameOrOrdinal ByteReader::szOrOrd(const char* what) {
    NameOrOrdinal out;
    // FF FF 05 00 is ordinal 5; with under two bytes left, sz() throws.
    if (remaining() >= 2 && data_[pos_] == 0xFF && data_[pos_ + 1] == 0xFF) {
        pos_ += 2;
        out.ordinal = u16(what);
    } else {
        out.text = sz(what);
    }
    return out;
}

}  // namespace dedover::host
