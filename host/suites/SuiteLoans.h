// The suite tables lent to the plug-in: every granted AcquireSuite hands out
// a table of its own, a copy of the suite's, and ReleaseSuite takes the
// latest one of that suite back and poisons it: each of its members then
// records a violation naming the call and answers kSuiteReleasedErr (or
// null, or nothing), so that a plug-in that keeps a suite pointer past its
// release is caught at its next call.
//
// A table the plug-in wrote into is caught as well: on read-only pages when
// the host guards its pages (the write faults; the host writes the same
// memory through a second, writable view), by comparison with the suite's
// own table when it is taken back otherwise.
//
// Released tables stay poisoned for a good while (the last kQuarantine of
// them) before their memory is used again.
#pragma once

#include "host/suites/SuiteRegistry.h"

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace dedover::host::suites {

class SuiteLoans {
public:
    static constexpr std::size_t kSlotBytes = 128;
    static constexpr std::size_t kQuarantine = 4096;

    explicit SuiteLoans(bool guardPages);
    ~SuiteLoans();
    SuiteLoans(const SuiteLoans&) = delete;
    SuiteLoans& operator=(const SuiteLoans&) = delete;

    // A fresh copy of the suite's table, lent from now on.
    const void* lend(const SuiteEntry& suite);
    // Takes back the latest table of `suite` still lent and poisons it.
    // Returns what the plug-in wrote into it ("" when nothing).
    std::string takeBack(const SuiteEntry& suite);
    // Tables lent now.
    std::size_t lent() const;

private:
    struct Loan {
        const SuiteEntry* suite;
        unsigned char* slot;
    };
    unsigned char* freshSlot();

    struct Chunk {
        unsigned char* view;      // what the plug-in is lent (read-only with guard pages)
        unsigned char* writable;  // the same memory as the host writes it
    };
    // Where the host writes the slot the plug-in sees at `slot`.
    unsigned char* writableOf(unsigned char* slot) const;

    bool guardPages_;
    std::vector<Chunk> chunks_;
    std::vector<unsigned char*> free_;
    std::deque<unsigned char*> quarantine_;
    std::vector<Loan> loans_;
};

}  // namespace dedover::host::suites
