#include "host/output/TemporaryFiles.h"

#include "host/output/OutputFilePlatform.h"
#include "host/source/SvgError.h"

#include <atomic>
#include <cstring>

namespace dedover::host::svg {

namespace {

// A document stages two files at once (its marked drawing and its preview);
// the table has room for many more.
constexpr int kSlots = 32;
constexpr std::size_t kPathBytes = 4096;

enum SlotState : int { kFree = 0, kFilling = 1, kHeld = 2 };

// Every member has a constant initialiser, so that the table is initialised
// before the program runs (zeros, in a section no page of which is touched
// until a slot is taken), not by code at each start.
struct Slot {
    std::atomic<int> state{kFree};
    char path[kPathBytes] = {};
};

Slot slots[kSlots];

static_assert(std::atomic<int>::is_always_lock_free, "the table is read in a signal handler");

}  // namespace

TemporaryFileEntry::TemporaryFileEntry(const std::string& path) : slot_(-1) {
    if (path.size() >= kPathBytes) throw SvgError(path, "cannot make a temporary file: its path is too long");
    for (int i = 0; i < kSlots && slot_ < 0; ++i) {
        int expected = kFree;
        if (slots[i].state.compare_exchange_strong(expected, kFilling)) slot_ = i;
    }
    if (slot_ < 0) throw SvgError(path, "cannot make a temporary file: too many are open at once");
    std::memcpy(slots[slot_].path, path.c_str(), path.size() + 1);
    slots[slot_].state.store(kHeld);
}

TemporaryFileEntry::TemporaryFileEntry(TemporaryFileEntry&& other) noexcept : slot_(other.slot_) { other.slot_ = -1; }

TemporaryFileEntry::~TemporaryFileEntry() {
    if (slot_ >= 0) slots[slot_].state.store(kFree);
}

void removeTemporaryFilesNow() {
    for (Slot& slot : slots)
        if (slot.state.load() == kHeld) platform::removeFileNow(slot.path);
}

}  // namespace dedover::host::svg
