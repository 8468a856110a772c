// What the selection tests share: a started session on a document, the
// calls on each object and the marks (SetArtUserAttr(art, 1, 1)) read from
// the trace, and test names made of filter titles.
#pragma once

#include "HostInterface.h"
#include "host/core/HostCall.h"
#include "host/document/DocumentBuilder.h"
#include "support/PluginUnderTest.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace dedover::test {

using namespace dedover::host;

using Locators = std::set<std::string>;

// The session has started and `document` is open; the trace is empty.
inline std::unique_ptr<PluginSession> startedOn(std::unique_ptr<Document> document) {
    auto s = std::make_unique<PluginSession>(pluginPath());
    s->openDocument(std::move(document));
    EXPECT_EQ(s->startup(), 0);
    s->trace().clear();
    return s;
}

// The locators of the objects named by the calls of `operation` (first
// argument an art handle) whose other arguments are `rest`, in call order.
inline std::vector<std::string> callsOn(const Document& doc, const std::vector<TraceEntry>& trace,
                                        const std::string& operation, const std::vector<std::string>& rest = {}) {
    std::unordered_map<std::string, std::string> byHandle;
    for (const Art* a : doc.preorder()) byHandle[arg(Document::handle(a))] = doc.locator(*a);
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

// A filter's title (or a locator) as part of a test's name: its letters and digits.
inline std::string titleName(const std::string& title) {
    std::string out;
    for (char c : title)
        if (std::isalnum(static_cast<unsigned char>(c))) out += c;
    return out;
}

}  // namespace dedover::test
