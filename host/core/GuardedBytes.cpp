/*
 * Allocates a block with a known byte pattern on both sides, so that damage() can tell later how
 * far a write strayed. A block on its own pages also has an inaccessible page at each end, which
 * faults at once when touched, and retire() closes the pages between them. Every such range is
 * named for the fault report until the destructor forgets it.
 */
#include "host/core/GuardedBytes.h"

#include "host/core/GuardPages.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace dedover::host {

namespace {
constexpr unsigned char kGuardByte = 0xFD;
// Guard bytes on the heap, each side (a multiple of the alignment the plug-in may expect).
constexpr std::size_t kHeapGuard = 32;
// On own pages: the guard before the data, and the least after it.
constexpr std::size_t kPageFrontGuard = 64;
constexpr std::size_t kPageBackGuard = 512;

std::string bytesText(std::size_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }
}  // namespace

GuardedBytes::GuardedBytes(std::size_t size, bool ownPages, std::string what)
    : size_(size), ownPages_(ownPages), what_(std::move(what)) {
    // The guards and pages around it must not wrap the size (a 32-bit host asked for 4 GiB).
    const std::size_t around = ownPages_ ? kPageFrontGuard + kPageBackGuard + 3 * pages::pageSize() : 2 * kHeapGuard;
    // Compared by subtraction, as adding to size could itself wrap. Of the three pages, two are
    // the guard pages and one covers the rounding up.
    if (size > SIZE_MAX - around) throw std::bad_alloc();
    if (ownPages_) {
        const std::size_t page = pages::pageSize();
        // With 4096-byte pages and size 100, 64 + 100 + 512 = 676 rounds to 4096, so mapped_ is
        // 12288 and data_ lies 4160 bytes after base_.
        const std::size_t inner = pages::roundUp(kPageFrontGuard + size + kPageBackGuard);
        mapped_ = inner + 2 * page;
        base_ = static_cast<unsigned char*>(pages::map(mapped_));
        pages::protect(base_, page, pages::Access::None);
        pages::protect(base_ + page + inner, page, pages::Access::None);
        pages::name(base_, page, "the guard page before " + what_ + " (" + bytesText(size) + ")");
        pages::name(base_ + page + inner, page, "the guard page behind " + what_ + " (" + bytesText(size) + ")");
        data_ = base_ + page + kPageFrontGuard;
        pages::name(base_ + page, inner, what_ + " (" + bytesText(size) + ") or its guard bytes");
    } else {
        base_ = new unsigned char[kHeapGuard + size + kHeapGuard];
        data_ = base_ + kHeapGuard;
    }
    std::memset(data_ - front(), kGuardByte, front());
    std::memset(data_ + size_, kGuardByte, back());
}

GuardedBytes::~GuardedBytes() {
    if (ownPages_) {
        const std::size_t page = pages::pageSize();
        // The same three start addresses the constructor named, dropped before the pages go back
        // to the system.
        pages::forget(base_);
        pages::forget(base_ + page);
        pages::forget(base_ + mapped_ - page);
        pages::unmap(base_, mapped_);
    } else {
        delete[] base_;
    }
}

std::size_t GuardedBytes::front() const { return ownPages_ ? kPageFrontGuard : kHeapGuard; }

std::size_t GuardedBytes::back() const {
    // Everything from the data's end to the rear guard page, so the rounding slack is watched too:
    // in the example above, 12288 - 4096 - (4160 + 100) = 3932 bytes.
    return ownPages_ ? mapped_ - pages::pageSize() - (static_cast<std::size_t>(data_ - base_) + size_) : kHeapGuard;
}

std::string GuardedBytes::damage() {
    const unsigned char* before = data_ - front();
    std::size_t under = 0;
    // Scans from the outermost byte inwards, so the first changed one gives the farthest reach: on
    // the heap, i = 30 means 2 bytes before the start.
    for (std::size_t i = 0; i < front(); ++i)
        if (before[i] != kGuardByte) {
            under = front() - i;
            break;
        }
    const unsigned char* after = data_ + size_;
    std::size_t over = 0;
    for (std::size_t i = back(); i > 0; --i)
        if (after[i - 1] != kGuardByte) {
            over = i;
            break;
        }
    if (!under && !over) return {};
    // Restores the pattern, so the next call reports only new damage.
    std::memset(data_ - front(), kGuardByte, front());
    std::memset(data_ + size_, kGuardByte, back());
    const std::string named = what_ + " (" + bytesText(size_) + ")";
    std::string out;
    if (over) out = bytesText(over) + " past the end of " + named;
    if (under) out += (out.empty() ? "" : " and ") + bytesText(under) + " before the start of " + named;
    return out;
}

void GuardedBytes::retire() {
    if (!ownPages_) return;
    const std::size_t page = pages::pageSize();
    // The guard bytes become unreadable as well, so damage() has to be called before this.
    pages::protect(base_ + page, mapped_ - 2 * page, pages::Access::None);
    // Replaces the name given to these pages at construction. A leading "the " is cut, so "the
    // block" becomes "the freed block".
    pages::name(base_ + page, mapped_ - 2 * page, "the freed " + what_.substr(what_.rfind("the ", 0) == 0 ? 4 : 0));
}

}  // namespace dedover::host
