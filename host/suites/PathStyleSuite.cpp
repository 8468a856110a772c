// AI Path Style: a path's whole style record.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIPathStyleSuite;

AIErr HOSTAPI getPathStyle(AIArtHandle path, AIPathStyle* style) {
    return hostCall(kSuite, "GetPathStyle", {arg(path)}, [&]() -> AIErr {
        Art* a = nullptr;
        if (AIErr e = findPath("GetPathStyle", path, a)) return e;
        if (!style) return nullArgument("GetPathStyle", "style");
        *style = a->style;
        return kNoErr;
    });
}

const AIPathStyleSuite kTable = {getPathStyle};

}  // namespace

const AIPathStyleSuite* pathStyleSuite() { return &kTable; }

}  // namespace dedover::host::suites
