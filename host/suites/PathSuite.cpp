// AI Path: the closed and guide flags of a path.
#include "host/suites/SuiteSupport.h"
#include "host/suites/SuiteTables.h"

namespace dedover::host::suites {
namespace {

constexpr const char* kSuite = kAIPathSuite;

// Resolves the handle with findPath, where the Art suite uses findArt, so a handle findPath
// refuses never gets as far as the flag.
AIErr HOSTAPI getPathClosed(AIArtHandle path, AIBoolean* closed) {
    return answerQuery(kSuite, "GetPathClosed", findPath, path, closed, "closed",
                       [](const Art& a) { return a.closed ? kAITrue : kAIFalse; });
}

AIErr HOSTAPI getPathGuide(AIArtHandle path, AIBoolean* isGuide) {
    return answerQuery(kSuite, "GetPathGuide", findPath, path, isGuide, "isGuide",
                       [](const Art& a) { return a.guide ? kAITrue : kAIFalse; });
}

// The two getters share a signature; their order here alone decides which flag each member
// answers.
const AIPathSuite kTable = {getPathClosed, getPathGuide};

}  // namespace

const AIPathSuite* pathSuite() { return &kTable; }

}  // namespace dedover::host::suites
