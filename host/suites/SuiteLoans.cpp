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
    for (auto& [chunk, bytes] : chunks_) {
        if (guardPages_) {
            pages::forget(chunk);
            pages::unmap(chunk, bytes);
        } else {
            delete[] chunk;
        }
    }
}

unsigned char* SuiteLoans::freshSlot() {
    if (free_.empty() && quarantine_.size() > kQuarantine) {
        free_.push_back(quarantine_.front());
        quarantine_.pop_front();
    }
    if (free_.empty()) {
        unsigned char* chunk = nullptr;
        if (guardPages_) {
            chunk = static_cast<unsigned char*>(pages::map(kChunkBytes));
            pages::protect(chunk, kChunkBytes, pages::Access::Read);
            pages::name(chunk, kChunkBytes, "a suite table the host lent (read-only)");
        } else {
            chunk = new unsigned char[kChunkBytes];
        }
        chunks_.emplace_back(chunk, kChunkBytes);
        for (std::size_t at = kChunkBytes; at >= kSlotBytes; at -= kSlotBytes) free_.push_back(chunk + at - kSlotBytes);
    }
    unsigned char* slot = free_.back();
    free_.pop_back();
    return slot;
}

void SuiteLoans::write(unsigned char* slot, const void* table, std::size_t bytes) {
    if (!guardPages_) {
        std::memcpy(slot, table, bytes);
        return;
    }
    // The slot's page is writable only while the host writes it.
    const std::size_t page = pages::pageSize();
    unsigned char* first = slot - reinterpret_cast<std::uintptr_t>(slot) % page;
    const std::size_t span = static_cast<std::size_t>(slot + bytes - first);
    pages::protect(first, span, pages::Access::ReadWrite);
    std::memcpy(slot, table, bytes);
    pages::protect(first, span, pages::Access::Read);
}

const void* SuiteLoans::lend(const SuiteEntry& suite) {
    if (suite.size > kSlotBytes) throw std::bad_alloc();
    unsigned char* slot = freshSlot();
    write(slot, suite.table, suite.size);
    loans_.push_back({&suite, slot});
    return slot;
}

std::string SuiteLoans::takeBack(const SuiteEntry& suite) {
    for (auto it = loans_.rbegin(); it != loans_.rend(); ++it) {
        if (it->suite != &suite) continue;
        unsigned char* slot = it->slot;
        loans_.erase(std::next(it).base());
        std::string written;
        if (std::memcmp(slot, suite.table, suite.size) != 0) {
            const std::size_t members = suite.size / sizeof(void*);
            for (std::size_t m = 0; m < members; ++m)
                if (std::memcmp(slot + m * sizeof(void*), static_cast<const unsigned char*>(suite.table) + m * sizeof(void*),
                                sizeof(void*)) != 0) {
                    written = "the plug-in wrote into member " + std::to_string(m + 1) + " of its \"" +
                              std::string(suite.name) + "\" table";
                    break;
                }
        }
        write(slot, suite.poisoned, suite.size);
        quarantine_.push_back(slot);
        return written;
    }
    return {};
}

std::size_t SuiteLoans::lent() const { return loans_.size(); }

}  // namespace dedover::host::suites
