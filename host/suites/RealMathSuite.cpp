// AI Real Math: arithmetic on host reals.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

#include <cmath>

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIRealMathSuite;

AIErr HOSTAPI realAdd(AIReal a, AIReal b, AIReal* result) {
    // The casts to double serve the trace only; the sum is formed from the AIReal operands
    // themselves.
    return hostCall(kSuite, "AIRealAdd", {double(a), double(b)}, [&]() -> AIErr {
        if (!result) return nullArgument("AIRealAdd", "result");
        *result = a + b;
        return kNoErr;
    });
}

// The product is stored as it comes out, without a range check, and answered with kNoErr.
AIErr HOSTAPI realMul(AIReal a, AIReal b, AIReal* result) {
    return hostCall(kSuite, "AIRealMul", {double(a), double(b)}, [&]() -> AIErr {
        if (!result) return nullArgument("AIRealMul", "result");
        *result = a * b;
        return kNoErr;
    });
}

// Rounds towards negative infinity, not towards zero: -1.5 gives -2, where a cast to an integer
// would give -1.
AIErr HOSTAPI realFloor(AIReal a, AIReal* result) {
    return hostCall(kSuite, "AIRealFloor", {double(a)}, [&]() -> AIErr {
        if (!result) return nullArgument("AIRealFloor", "result");
        *result = std::floor(a);
        return kNoErr;
    });
}

// realAdd and realMul have the same signature, so exchanging them would go unnoticed by the
// compiler.
const AIRealMathSuite kTable = {realAdd, realMul, realFloor};

}  // namespace

const AIRealMathSuite* realMathSuite() { return &kTable; }

}  // namespace dedover::host::suites
