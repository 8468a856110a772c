// What a child wrote on one of its streams, kept within a bound: the last
// kKeptBytes bytes, and a count of the bytes before them that were dropped,
// so that a child that floods its output costs the validator no more memory
// than that.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dedover::validate {

class BoundedText {
public:
    static constexpr std::size_t kKeptBytes = 64 * 1024;

    void append(const char* bytes, std::size_t n);
    // The kept bytes, oldest first.
    std::string text() const;
    // The bytes written before the kept ones, not kept.
    std::uint64_t dropped() const { return dropped_; }

private:
    std::string ring_;         // grows to kKeptBytes, then wraps
    std::size_t next_ = 0;     // where the next byte goes once it wraps
    std::uint64_t dropped_ = 0;
};

}  // namespace dedover::validate
