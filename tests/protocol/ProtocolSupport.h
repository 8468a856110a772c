// What the protocol tests share: the plug-in's location, the suite table
// the plug-in must ask for, and readers for the trace.
#pragma once

#include "HostInterface.h"
#include "host/core/HostCall.h"
#include "host/core/Trace.h"
#include "host/document/DocumentBuilder.h"
#include "host/session/PluginLocation.h"
#include "host/session/PluginSession.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace dedover::test {

using namespace dedover::host;

inline std::string pluginPath() { return locatePluginModule(DEDOVER_PLUGIN_PATH); }

// "name vN", the way the suite tables below and suitesIn() spell a suite.
inline std::string suiteId(const std::string& name, int32_t version) {
    return name + " v" + std::to_string(version);
}

// The seventeen suites in the order the plug-in acquires (and releases) them.
inline const std::vector<std::string>& importOrder() {
    static const std::vector<std::string> rows = {
        suiteId(kSPBlocksSuite, kSPBlocksSuiteVersion),
        suiteId(kSPAccessSuite, kSPAccessSuiteVersion),
        suiteId(kAIMdMemorySuite, kAIMdMemorySuiteVersion),
        suiteId(kAIRealMathSuite, kAIRealMathSuiteVersion),
        suiteId(kAIArtSuite, kAIArtSuiteVersion),
        suiteId(kAIUserSuite, kAIUserSuiteVersion),
        suiteId(kAIMatchingArtSuite, kAIMatchingArtSuiteVersion),
        suiteId(kAIPathSuite, kAIPathSuiteVersion),
        suiteId(kAIPathStyleSuite, kAIPathStyleSuiteVersion),
        suiteId(kAILayerSuite, kAILayerSuiteVersion),
        suiteId(kAIRandomSuite, kAIRandomSuiteVersion),
        suiteId(kAIMenuSuite, kAIMenuSuiteVersion),
        suiteId(kAIFilterSuite, kAIFilterSuiteVersion),
        suiteId(kADMBasicSuite, kADMBasicSuiteVersion2),
        suiteId(kADMDialogSuite, kADMDialogSuiteVersion3),
        suiteId(kADMItemSuite, kADMItemSuiteVersion4),
        suiteId(kADMIconSuite, kADMIconSuiteVersion1),
    };
    return rows;
}

inline std::vector<std::string> firstRows(std::size_t n) {
    return {importOrder().begin(), importOrder().begin() + static_cast<std::ptrdiff_t>(n)};
}

inline std::string unquote(const std::string& s) {
    return s.size() >= 2 && s.front() == '"' && s.back() == '"' ? s.substr(1, s.size() - 2) : s;
}

// The suites named by the AcquireSuite (or ReleaseSuite) entries, in order.
inline std::vector<std::string> suitesIn(const std::vector<TraceEntry>& trace, const std::string& operation) {
    std::vector<std::string> out;
    for (const auto& e : trace)
        if (e.operation == operation && e.args.size() == 2) out.push_back(unquote(e.args[0]) + " v" + e.args[1]);
    return out;
}

inline int countOf(const std::vector<TraceEntry>& trace, const std::string& operation) {
    return static_cast<int>(std::count_if(trace.begin(), trace.end(),
                                          [&](const TraceEntry& e) { return e.operation == operation; }));
}

// The trace of the last request the host sent itself (depth 0).
inline std::vector<TraceEntry> lastRequestTrace(const PluginSession& s) {
    for (auto it = s.requests().rbegin(); it != s.requests().rend(); ++it)
        if (it->depth == 0) return s.traceOf(*it);
    return {};
}

// A small document with something for every filter: an open and a closed
// path, a guide, text, a group, a compound path, a live object group and a mesh.
inline std::unique_ptr<Document> sampleDocument() {
    DocumentBuilder b;
    b.layer("Layer 1");
    b.path(ArtTraits("open").stroke().dash(2).selected());
    b.path(ArtTraits("closed").closed().fill());
    b.path(ArtTraits("guide").guide());
    b.text("text");
    Art& g = b.group("group");
    b.path(g, "inGroup");
    Art& cp = b.compoundPath("compound");
    b.path(cp, ArtTraits("member").closed().fill());
    auto live = b.pluginArt("live");
    b.path(live.result, "inLive");
    b.mesh("mesh");
    return b.build();
}

inline bool isSelected(PluginSession& s, const std::string& locator) {
    Art* art = s.document() ? s.document()->find(locator) : nullptr;
    return art && art->selected();
}

}  // namespace dedover::test
