// What the protocol tests share: a reader of the suites in the trace, and a sample document.
#pragma once

#include "HostInterface.h"
#include "host/core/HostCall.h"
#include "host/document/DocumentBuilder.h"
#include "support/PluginUnderTest.h"
#include "support/SuiteRows.h"

#include <memory>
#include <string>
#include <vector>

namespace dedover::test {

using namespace dedover::host;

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
