// AI Random: a reproducible pseudo-random sequence (a 32-bit linear
// congruential generator), restarted by SetRndSeed.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIRandomSuite;

AIErr HOSTAPI floatRnd(AIReal* value) {
    return hostCall(kSuite, "FloatRnd", {}, [&]() -> AIErr {
        if (!value) return nullArgument("FloatRnd", "value");
        uint32_t& state = HostState::current().randomSeed;
        state = state * 1664525u + 1013904223u;
        // The top 24 bits: exactly representable in a float, so the value stays below 1.
        *value = static_cast<AIReal>(state >> 8) / static_cast<AIReal>(1u << 24);
        return kNoErr;
    });
}

AIErr HOSTAPI setRndSeed(int32_t seed) {
    return hostCall(kSuite, "SetRndSeed", {seed}, [&]() -> AIErr {
        HostState::current().randomSeed = static_cast<uint32_t>(seed);
        return kNoErr;
    });
}

const AIRandomSuite kTable = {floatRnd, setRndSeed};

}  // namespace

const AIRandomSuite* randomSuite() { return &kTable; }

}  // namespace dedover::host::suites
