// The record of every host call the plug-in made: suite, operation,
// arguments (as text) and result, in call order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace dedover::host {

struct TraceEntry {
    std::string suite;
    std::string operation;
    std::vector<std::string> args;
    int32_t result = 0;
};

class Trace {
public:
    void record(TraceEntry entry) { entries_.push_back(std::move(entry)); }
    const std::vector<TraceEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

    // Entries of one operation, in order.
    std::vector<TraceEntry> of(const std::string& operation) const;
    // Operation names only, in order ("AcquireSuite", "GetArtType", ...).
    std::vector<std::string> operations() const;

private:
    std::vector<TraceEntry> entries_;
};

}  // namespace dedover::host
