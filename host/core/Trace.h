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
    // Counts a call, and keeps it while recording.
    void record(const char* suite, const char* operation, std::vector<std::string>&& args, int32_t result) {
        ++calls_;
        if (recording_) keep(suite, operation, std::move(args), result);
    }
    // Counts a call that is not kept (while not recording).
    void countUnkept() { ++calls_; }
    const std::vector<TraceEntry>& entries() const { return entries_; }
    void clear() { entries_.clear(); }

    // Whether calls are kept. A long run (a large document, a walk of deeply
    // nested groups) makes millions of calls: the command-line tool and the
    // benchmark switch keeping off, and only count.
    void setRecording(bool on) { recording_ = on; }
    bool recording() const { return recording_; }
    // Host calls made so far, kept or not.
    uint64_t calls() const { return calls_; }

    // Entries of one operation, in order.
    std::vector<TraceEntry> of(const std::string& operation) const;

private:
    void keep(const char* suite, const char* operation, std::vector<std::string>&& args, int32_t result);

    std::vector<TraceEntry> entries_;
    bool recording_ = true;
    uint64_t calls_ = 0;
};

}  // namespace dedover::host
