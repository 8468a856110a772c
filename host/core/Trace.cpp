#include "host/core/Trace.h"

namespace dedover::host {

std::vector<TraceEntry> Trace::of(const std::string& operation) const {
    std::vector<TraceEntry> out;
    for (const auto& e : entries_)
        if (e.operation == operation) out.push_back(e);
    return out;
}

std::vector<std::string> Trace::operations() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.operation);
    return out;
}

}  // namespace dedover::host
