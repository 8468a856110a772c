/*
 * Lends every acquisition its own copy of a suite table, checks the copy for writes when it comes
 * back, and overwrites it with the poisoned table so that calls through an old pointer are caught.
 * Slots move from the free list to a loan, then to quarantine, and are reused from there. With
 * guard pages a chunk has a read-only view for the plug-in and a writable twin for the host;
 * otherwise both pointers are the same. Chunks are released only by the destructor, which ends the
 * life of lent tables too.
 */
#include "host/suites/SuiteLoans.h"

#include "host/core/GuardPages.h"

#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>

namespace dedover::host::suites {

namespace {
constexpr std::size_t kChunkBytes = 64 * 1024;
}

SuiteLoans::SuiteLoans(bool guardPages) : guardPages_(guardPages) {}

SuiteLoans::~SuiteLoans() {
    for (const Chunk& chunk : chunks_) {
        if (guardPages_) {
            pages::forget(chunk.view);
            pages::unmapTwin({chunk.view, chunk.writable}, kChunkBytes);
        } else {
            delete[] chunk.view;
        }
    }
}

// Carries the slot's offset over to the twin: view + 512 becomes writable + 512.
unsigned char* SuiteLoans::writableOf(unsigned char* slot) const {
    for (const Chunk& chunk : chunks_)
        if (slot >= chunk.view && slot < chunk.view + kChunkBytes) return chunk.writable + (slot - chunk.view);
    return slot;
}

unsigned char* SuiteLoans::freshSlot() {
    // A quarantined slot is reused only when no free one is left and more than kQuarantine wait,
    // oldest first, so released tables stay poisoned for a while.
    if (free_.empty() && quarantine_.size() > kQuarantine) {
        free_.push_back(quarantine_.front());
        quarantine_.pop_front();
    }
    if (free_.empty()) {
        Chunk chunk{};
        if (guardPages_) {
            const pages::TwinPages twin = pages::mapTwin(kChunkBytes);
            chunk = {static_cast<unsigned char*>(twin.view), static_cast<unsigned char*>(twin.writable)};
            pages::name(chunk.view, kChunkBytes, "a suite table the host lent (read-only)");
        } else {
            chunk.view = chunk.writable = new unsigned char[kChunkBytes];
        }
        chunks_.push_back(chunk);
        // Pushed from the top of the chunk down, so that taking from the back hands out the lowest
        // address first.
        for (std::size_t at = kChunkBytes; at >= kSlotBytes; at -= kSlotBytes) free_.push_back(chunk.view + at - kSlotBytes);
    }
    unsigned char* slot = free_.back();
    free_.pop_back();
    return slot;
}

const void* SuiteLoans::lend(const SuiteEntry& suite) {
    // Checked before a slot is taken, so an oversized table costs none.
    if (suite.size > kSlotBytes) throw std::bad_alloc();
    unsigned char* slot = freshSlot();
    std::memcpy(writableOf(slot), suite.table, suite.size);
    loans_.push_back({&suite, slot});
    return slot;
}

std::string SuiteLoans::takeBack(const SuiteEntry& suite) {
    // Searches from the newest loan, so nested acquisitions of one suite are returned in reverse
    // order.
    for (auto it = loans_.rbegin(); it != loans_.rend(); ++it) {
        if (it->suite != &suite) continue;
        unsigned char* slot = it->slot;
        // base() of a reverse iterator points one element past it, hence the step with next. The
        // slot is copied out beforehand because erasing invalidates the iterator.
        loans_.erase(std::next(it).base());
        std::string written;
        if (std::memcmp(slot, suite.table, suite.size) != 0) {
            const std::size_t members = suite.size / sizeof(void*);
            // Names only the first changed member, counted from 1: with 8-byte pointers, a change
            // at offset 8 is member 2.
            for (std::size_t m = 0; m < members; ++m)
                if (std::memcmp(slot + m * sizeof(void*), static_cast<const unsigned char*>(suite.table) + m * sizeof(void*),
                                sizeof(void*)) != 0) {
                    written = "the plug-in wrote into member " + std::to_string(m + 1) + " of its \"" +
                              std::string(suite.name) + "\" table";
                    break;
                }
        }
        std::memcpy(writableOf(slot), suite.poisoned, suite.size);
        quarantine_.push_back(slot);
        return written;
    }
    return {};
}

std::size_t SuiteLoans::lent() const { return loans_.size(); }

}  // namespace dedover::host::suites
