#include "host/core/Trace.h"

namespace dedover::host {

std::vector<TraceEntry> Trace::of(const std::string& operation) const {
    std::vector<TraceEntry> out;
    for (const auto& e : entries_)
        if (e.operation == operation) out.push_back(e);
    return out;
}

}  // namespace dedover::host
