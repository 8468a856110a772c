/*
 * Stores the calls that Trace::record hands over while recording is on, and copies out those of
 * one operation in call order.
 */
#include "host/core/Trace.h"

namespace dedover::host {

void Trace::keep(const char* suite, const char* operation, std::vector<std::string>&& args, int32_t result) {
    entries_.push_back({suite, operation, std::move(args), result});
}

std::vector<TraceEntry> Trace::of(const std::string& operation) const {
    std::vector<TraceEntry> out;
    for (const auto& e : entries_)
        if (e.operation == operation) out.push_back(e);
    return out;
}

}  // namespace dedover::host
