// AI Path Style: a path's whole style record.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIPathStyleSuite;

AIErr HOSTAPI getPathStyle(AIArtHandle path, AIPathStyle* style) {
    return answerQuery(kSuite, "GetPathStyle", findPath, path, style, "style", [](const Art& a) { return a.style(); });
}

const AIPathStyleSuite kTable = {getPathStyle};

}  // namespace

const AIPathStyleSuite* pathStyleSuite() { return &kTable; }

}  // namespace dedover::host::suites
