// Bounds-checked little-endian reading of resource bytes. Every read that
// would pass the end throws ResourceError naming the origin, the offset and
// what was being read; nothing is ever read past the end.
#pragma once

#include "host/resources/ResourceTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dedover::host {

class ByteReader {
public:
    // `base` is the offset of data[0] in the origin (e.g. in the .res file),
    // so that messages give offsets the reader of a hex dump can find.
    ByteReader(const uint8_t* data, std::size_t size, std::string origin, std::size_t base = 0)
        : data_(data), size_(size), origin_(std::move(origin)), base_(base) {}

    std::size_t pos() const { return pos_; }
    std::size_t size() const { return size_; }
    std::size_t remaining() const { return size_ - pos_; }
    bool atEnd() const { return pos_ >= size_; }
    void seek(std::size_t pos, const char* what);
    void skip(std::size_t n, const char* what);
    // Moves to the next multiple of four (counted from data[0]).
    void align4(const char* what);

    uint8_t u8(const char* what);
    uint16_t u16(const char* what);
    int16_t i16(const char* what) { return static_cast<int16_t>(u16(what)); }
    uint32_t u32(const char* what);
    int32_t i32(const char* what) { return static_cast<int32_t>(u32(what)); }
    // A zero-terminated UTF-16 string, as UTF-8.
    std::string sz(const char* what);
    // 0xFFFF followed by an ordinal, or a zero-terminated UTF-16 string.
    NameOrOrdinal szOrOrd(const char* what);
    const uint8_t* bytes(std::size_t n, const char* what);

    // Throws ResourceError: "<origin>: offset <n>: <what>".
    [[noreturn]] void fail(const std::string& what) const { failAt(pos_, what); }
    [[noreturn]] void failAt(std::size_t pos, const std::string& what) const;

private:
    void need(std::size_t n, const char* what) const;

    const uint8_t* data_;
    std::size_t size_;
    std::string origin_;
    std::size_t base_;
    std::size_t pos_ = 0;
};

// UTF-16 code units (little-endian pairs) to UTF-8; a lone surrogate becomes U+FFFD.
std::string utf16ToUtf8(const uint8_t* units, std::size_t count);

}  // namespace dedover::host
