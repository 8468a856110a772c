// One stretch of memory the host lends the plug-in, with guard bytes
// before and after it that the plug-in has no business writing. On the
// heap the guards are a few bytes each side; on pages of its own (the
// validator's guarded host) the stretch lies between two pages without
// access, and the guards fill the rest of its pages, so that a write far
// past either end faults at once and a write near it is found at the next
// check.
#pragma once

#include <cstddef>
#include <string>

namespace dedover::host {

class GuardedBytes {
public:
    // `what` names it in a report: "the SP block \"globals\"", "a match list".
    GuardedBytes(std::size_t size, bool ownPages, std::string what);
    ~GuardedBytes();
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    unsigned char* data() const { return data_; }
    std::size_t size() const { return size_; }
    const std::string& what() const { return what_; }
    bool ownPages() const { return ownPages_; }

    // What was written of the guards ("256 bytes past the end of the SP
    // block \"globals\" (8 bytes)"), "" when nothing; the guards are set again.
    std::string damage();
    // Freed: no access at all from now on (own pages only; heap bytes are
    // given back when the object goes away).
    void retire();

private:
    std::size_t front() const;
    std::size_t back() const;

    std::size_t size_;
    bool ownPages_;
    std::string what_;
    unsigned char* base_ = nullptr;  // the allocation (with the no-access pages)
    std::size_t mapped_ = 0;         // its bytes, own pages only
    unsigned char* data_ = nullptr;
};

}  // namespace dedover::host
