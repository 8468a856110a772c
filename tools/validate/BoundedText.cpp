/*
 * Keeps the tail of a byte stream in a fixed-size ring: append fills the string first, then
 * overwrites its oldest bytes, and text joins the two halves in order.
 */
#include "BoundedText.h"

#include <algorithm>

namespace dedover::validate {

void BoundedText::append(const char* bytes, std::size_t n) {
    if (n > kKeptBytes) {
        const std::size_t skip = n - kKeptBytes;
        dropped_ += skip;
        bytes += skip;
        n = kKeptBytes;
    }
    if (ring_.size() < kKeptBytes) {
        const std::size_t room = std::min(n, kKeptBytes - ring_.size());
        ring_.append(bytes, room);
        bytes += room;
        n -= room;
    }
    while (n > 0) {
        // A chunk stops at the ring's end: with next_ at 65530, 10 bytes go in as 6 there and 4 at
        // the front, leaving next_ at 4.
        const std::size_t chunk = std::min(n, kKeptBytes - next_);
        ring_.replace(next_, chunk, bytes, chunk);
        dropped_ += chunk;
        next_ = (next_ + chunk) % kKeptBytes;
        bytes += chunk;
        n -= chunk;
    }
}

std::string BoundedText::text() const {
    if (ring_.size() < kKeptBytes || next_ == 0) return ring_;
    return ring_.substr(next_) + ring_.substr(0, next_);
}

}  // namespace dedover::validate
