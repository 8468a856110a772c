// What the selection tests share: a started session on a document, the
// selected set, and the marks (SetArtUserAttr(art, 1, 1)) read from the trace.
#pragma once

#include "HostInterface.h"
#include "host/core/HostCall.h"
#include "host/core/Trace.h"
#include "host/document/DocumentBuilder.h"
#include "host/session/PluginLocation.h"
#include "host/session/PluginSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace dedover::test {

using namespace dedover::host;

inline std::string pluginPath() { return locatePluginModule(DEDOVER_PLUGIN_PATH); }

// A code no host operation answers by itself.
constexpr AIErr kFail = AI_FOURCC('F', 'A', 'I', 'L');

using Locators = std::set<std::string>;

// The session has started and `document` is open; the trace is empty.
inline std::unique_ptr<PluginSession> startedOn(std::unique_ptr<Document> document) {
    auto s = std::make_unique<PluginSession>(pluginPath());
    s->openDocument(std::move(document));
    EXPECT_EQ(s->startup(), 0);
    s->trace().clear();
    return s;
}

inline Locators selectedIn(const Document& doc) {
    Locators out;
    for (const Art* a : doc.preorder())
        if (a->selected()) out.insert(a->locator);
    return out;
}

// The locators of the objects named by the calls of `operation` (first
// argument an art handle) whose other arguments are `rest`, in call order.
inline std::vector<std::string> callsOn(const Document& doc, const std::vector<TraceEntry>& trace,
                                        const std::string& operation, const std::vector<std::string>& rest = {}) {
    std::unordered_map<std::string, std::string> byHandle;
    for (const Art* a : doc.preorder()) byHandle[arg(Document::handle(a))] = a->locator;
    std::vector<std::string> out;
    for (const auto& e : trace) {
        if (e.operation != operation || e.args.empty()) continue;
        if (!rest.empty() && std::vector<std::string>(e.args.begin() + 1, e.args.end()) != rest) continue;
        auto it = byHandle.find(e.args[0]);
        out.push_back(it == byHandle.end() ? "?" + e.args[0] : it->second);
    }
    return out;
}

// Between start-up and shut-down the plug-in holds its state block and
// nothing else: no suite, no match list, and it broke no rule.
inline void expectOnlyStateHeld(PluginSession& s) {
    Leftovers held = s.leftovers();
    EXPECT_EQ(held.blocks, 1) << "the state block";
    held.blocks = 0;
    EXPECT_TRUE(held.empty()) << held.describe();
}

// The objects marked selected, in the order of the marks.
inline std::vector<std::string> marksIn(const Document& doc, const std::vector<TraceEntry>& trace) {
    return callsOn(doc, trace, "SetArtUserAttr", {"1", "1"});
}

}  // namespace dedover::test
