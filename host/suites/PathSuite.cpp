// AI Path: the closed and guide flags of a path.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIPathSuite;

AIErr HOSTAPI getPathClosed(AIArtHandle path, AIBoolean* closed) {
    return hostCall(kSuite, "GetPathClosed", {arg(path)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findPath("GetPathClosed", path, a)) return e;
        if (!closed) return nullArgument("GetPathClosed", "closed");
        *closed = a->closed ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

AIErr HOSTAPI getPathGuide(AIArtHandle path, AIBoolean* isGuide) {
    return hostCall(kSuite, "GetPathGuide", {arg(path)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findPath("GetPathGuide", path, a)) return e;
        if (!isGuide) return nullArgument("GetPathGuide", "isGuide");
        *isGuide = a->guide ? kAITrue : kAIFalse;
        return kNoErr;
    });
}

const AIPathSuite kTable = {getPathClosed, getPathGuide};

}  // namespace

const AIPathSuite* pathSuite() { return &kTable; }

}  // namespace dedover::host::suites
