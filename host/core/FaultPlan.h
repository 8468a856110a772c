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
    void clear();

    // Called once per host call: counts the call and says whether it fails.
    // Free while no operation is made to fail.
    std::optional<int32_t> onCall(std::string_view operation) {
        if (operations_.empty()) return std::nullopt;
        return count(operations_, operation);
    }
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
};

}  // namespace dedover::host
