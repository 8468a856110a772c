/*
 * Holds faults by name in two maps and one fault by overall call number. The setters arm them, and
 * count() advances a named fault's own counter to decide whether this call fails.
 */
#include "host/core/FaultPlan.h"

namespace dedover::host {

void FaultPlan::failOperation(const std::string& operation, int32_t code, int nth) {
    // Replaces an earlier fault of that name, its counter back at 0.
    operations_[operation] = Fault{code, nth, 0};
}

void FaultPlan::refuseSuite(const std::string& name, int32_t code, int nth) {
    refusedSuites_[name] = Fault{code, nth, 0};
}

void FaultPlan::failCall(uint64_t nth, int32_t code, bool persistent) {
    // Made absolute: with 10 calls seen, nth 3 gives 13, the third call from now.
    failCallFrom_ = nth ? callsSeen_ + nth : 0;
    failCallCode_ = code;
    failCallPersistent_ = persistent;
    callsFailed_ = 0;
}

void FaultPlan::clear() {
    operations_.clear();
    refusedSuites_.clear();
    callsSeen_ = 0;
    failCallFrom_ = 0;
    callsFailed_ = 0;
}

std::optional<int32_t> FaultPlan::count(Faults& faults, std::string_view name) {
    auto it = faults.find(name);
    if (it == faults.end()) return std::nullopt;
    Fault& f = it->second;
    ++f.calls;
    if (f.nth == 0 || f.calls == f.nth) return f.code;
    return std::nullopt;
}

int FaultPlan::callCount(const std::string& operation) const {
    auto it = operations_.find(operation);
    return it == operations_.end() ? 0 : it->second.calls;
}

}  // namespace dedover::host
