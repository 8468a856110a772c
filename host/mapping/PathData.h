// The subpaths of SVG path data ("d"): how many there are and which of them
// end with a closepath. Coordinates are read for their syntax only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dedover::host::svg {

struct Subpath {
    bool closed = false;  // its last command is a closepath
};

// Subpaths in order. A shape has one, a compound path a few: the first 64
// are held in place, so that most shapes' subpaths take no allocation.
class Subpaths {
public:
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Subpath operator[](std::size_t k) const {
        return {k < kInPlace ? ((inPlace_ >> k) & 1) != 0 : more_[k - kInPlace].closed};
    }
    void push_back(Subpath s) {
        if (size_ < kInPlace) inPlace_ |= std::uint64_t{s.closed} << size_;
        else more_.push_back(s);
        ++size_;
    }
    // Whether the last subpath is closed; there is one.
    void setLastClosed(bool closed) {
        const std::size_t k = size_ - 1;
        if (k >= kInPlace) {
            more_.back().closed = closed;
            return;
        }
        const std::uint64_t bit = std::uint64_t{1} << k;
        inPlace_ = closed ? inPlace_ | bit : inPlace_ & ~bit;
    }

private:
    static constexpr std::size_t kInPlace = 64;
    std::size_t size_ = 0;
    std::uint64_t inPlace_ = 0;  // bit k: subpath k is closed
    std::vector<Subpath> more_;  // from the 65th on
};

// The subpaths that draw something, in order. A moveto with no segment after
// it draws nothing and gives no subpath; a command after a closepath starts a
// new subpath at the same point. As in SVG, the data is read up to its first
// error: the subpaths before the error count, the rest is dropped. Numbers
// follow path data's grammar, which takes "6." and "6.e1".
Subpaths parseSubpaths(std::string_view d);

// Each subpath of parseSubpaths(d), in the same order, as path data of its
// own that draws just it: an absolute moveto to where it begins, then its
// segments as written ("m 10 10 l 5 5 z m 20 0 h 4" gives "M10 10 l 5 5 z"
// and "M30 10 h 4").
std::vector<std::string> subpathData(std::string_view d);

}  // namespace dedover::host::svg
