// Fault injection: makes chosen host operations fail with a chosen code,
// on their Nth call or on every call, and refuses chosen suites.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dedover::host {

class FaultPlan {
public:
    // Fail `operation` (e.g. "GetLayerOfArt") with `code` on its nth call
    // (1-based, counted from now), or on every call when nth is 0.
    void failOperation(const std::string& operation, int32_t code, int nth = 0);
    // Refuse AcquireSuite of the suite `name` with `code`: on its nth
    // acquisition (1-based, counted from now), or on every one when nth is 0.
    void refuseSuite(const std::string& name, int32_t code, int nth = 0);
    // Fail the nth host call from now on (1-based, every operation counted,
    // as callsSeen() counts them) with `code`; with `persistent`, every call
    // from the nth on. nth 0 clears it.
    void failCall(uint64_t nth, int32_t code, bool persistent = false);
    // Host calls that could be made to fail (those of hostCall), counted since
    // the plan was made or cleared.
    uint64_t callsSeen() const { return callsSeen_; }
    // How many calls the failCall fault has made fail so far.
    uint64_t callsFailed() const { return callsFailed_; }
    void clear();

    // Called once per host call: counts the call and says whether it fails.
    // Free while no operation is made to fail.
    std::optional<int32_t> onCall(std::string_view operation) {
        ++callsSeen_;
        if (failCallFrom_ && (callsSeen_ == failCallFrom_ || (failCallPersistent_ && callsSeen_ > failCallFrom_))) {
            ++callsFailed_;
            return failCallCode_;
        }
        if (operations_.empty()) return std::nullopt;
        return count(operations_, operation);
    }
    // Whether no call can be made to fail: onCall would only count.
    bool callsPass() const { return failCallFrom_ == 0 && operations_.empty(); }
    // Counts a call while callsPass().
    void countPassingCall() { ++callsSeen_; }
    // Called by AcquireSuite: counts the acquisition and says whether the suite is refused.
    std::optional<int32_t> onAcquire(std::string_view suiteName) {
        if (refusedSuites_.empty()) return std::nullopt;
        return count(refusedSuites_, suiteName);
    }

    // Calls made so far of an operation (counted only while a fault is set for it).
    int callCount(const std::string& operation) const;

private:
    struct Fault {
        int32_t code = 0;
        int nth = 0;
        int calls = 0;
    };
    // Looked up by name without making a string of it.
    using Faults = std::map<std::string, Fault, std::less<>>;

    // Counts a call of `name` when a fault is set for it; its code when this call fails.
    static std::optional<int32_t> count(Faults& faults, std::string_view name);

    Faults operations_;
    Faults refusedSuites_;

    uint64_t callsSeen_ = 0;
    uint64_t failCallFrom_ = 0;  // 0: no call-number fault
    int32_t failCallCode_ = 0;
    bool failCallPersistent_ = false;
    uint64_t callsFailed_ = 0;
};

}  // namespace dedover::host
