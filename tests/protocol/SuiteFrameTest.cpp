// The suite frame around every request: acquisition and release in table
// order, a refused suite, nested requests.
#include "ProtocolSupport.h"

#include <gtest/gtest.h>

namespace dedover::test {
namespace {

constexpr AIErr kRefused = AI_FOURCC('N', 'O', 'P', 'E');

class SuiteFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.openDocument(sampleDocument());
        ASSERT_EQ(s.startup(), 0);
        ASSERT_EQ(s.menu().filters().size(), 15u);
        s.trace().clear();
    }
    AIErr goFilter(std::size_t slot) { return s.go(FilterMenu::handle(s.menu().filters().at(slot)), nullptr); }

    PluginSession s{pluginPath()};
};

TEST_F(SuiteFrameTest, AcquiresAndReleasesInTableOrder) {
    ASSERT_EQ(goFilter(2), 0);
    const auto trace = lastRequestTrace(s);
    EXPECT_EQ(suitesIn(trace, "AcquireSuite"), importOrder());
    EXPECT_EQ(suitesIn(trace, "ReleaseSuite"), importOrder()) << "released in table order, not reversed";
    for (const auto& e : trace) {
        if (e.operation == "AcquireSuite" || e.operation == "ReleaseSuite") {
            EXPECT_EQ(e.result, 0);
        }
    }

    // Every acquisition comes before the pass, every release after it.
    std::size_t lastAcquire = 0, firstRelease = trace.size(), firstPassCall = trace.size();
    for (std::size_t i = 0; i < trace.size(); ++i) {
        if (trace[i].operation == "AcquireSuite") lastAcquire = i;
        if (trace[i].operation == "ReleaseSuite" && firstRelease == trace.size()) firstRelease = i;
        if (trace[i].operation == "GetSelectedArt" && firstPassCall == trace.size()) firstPassCall = i;
    }
    EXPECT_LT(lastAcquire, firstPassCall);
    EXPECT_LT(firstPassCall, firstRelease);
    EXPECT_TRUE(s.host().holdings.suites.empty());
}

// A refused row k: rows 0..k-1 are acquired and then released in order, the
// refusal's code is returned, no handler runs, and the next request asks
// for all seventeen again. Row 9 is a suite the passes need, rows 0 and 16
// are the first and the last (one that nothing calls).
TEST_F(SuiteFrameTest, RefusedSuiteFailsTheRequestAndIsAskedForAgain) {
    for (std::size_t row : {9u, 0u, 16u}) {
        SCOPED_TRACE("refused row " + std::to_string(row));
        s.trace().clear();
        s.faults().clear();
        s.faults().refuseSuite(suiteRows()[row].name, kRefused);

        EXPECT_EQ(goFilter(2), kRefused);
        auto trace = lastRequestTrace(s);
        EXPECT_EQ(suitesIn(trace, "AcquireSuite"), firstRows(row + 1));
        EXPECT_EQ(s.trace().of("AcquireSuite").back().result, kRefused);
        EXPECT_EQ(suitesIn(trace, "ReleaseSuite"), firstRows(row));
        EXPECT_EQ(countOf(trace, "GetSelectedArt"), 0) << "no handler runs after a refusal";
        EXPECT_TRUE(s.host().holdings.suites.empty());

        s.faults().clear();
        s.trace().clear();
        EXPECT_EQ(goFilter(2), 0);
        trace = lastRequestTrace(s);
        EXPECT_EQ(suitesIn(trace, "AcquireSuite"), importOrder());
        EXPECT_EQ(suitesIn(trace, "ReleaseSuite"), importOrder());
        EXPECT_GT(countOf(trace, "GetMatchingArt"), 0);
    }
    EXPECT_TRUE(s.host().violations.empty()) << s.leftovers().describe();
}

// A request that starts inside a host call of another uses the suites the
// outer one holds: no acquisition, no release; the outer release gives all back.
TEST_F(SuiteFrameTest, NestedRequestMakesNoSuiteCalls) {
    bool nested = false;
    AIErr innerResult = -1;
    s.host().beforeCall = [&](const std::string& op) {
        if (op != "GetMatchingArt" || nested) return;
        nested = true;
        const int frame = static_cast<int>(suiteRows().size());
        EXPECT_EQ(s.host().holdings.suitesHeld(), frame);
        innerResult = goFilter(3);  // "Select Open Paths", inside "Select Paths"
        EXPECT_EQ(s.host().holdings.suitesHeld(), frame);
        SPInterfaceMessage m{s.messageHead()};
        EXPECT_EQ(s.send("SP Interface", "Idle", &m), 0);
    };
    ASSERT_EQ(goFilter(2), 0);
    s.host().beforeCall = nullptr;
    ASSERT_TRUE(nested);
    EXPECT_EQ(innerResult, 0);

    int inner = 0;
    for (const auto& r : s.requests()) {
        if (r.depth == 0) continue;
        ++inner;
        const auto trace = s.traceOf(r);
        EXPECT_EQ(countOf(trace, "AcquireSuite"), 0) << r.caller << "/" << r.selector;
        EXPECT_EQ(countOf(trace, "ReleaseSuite"), 0) << r.caller << "/" << r.selector;
    }
    EXPECT_EQ(inner, 2);
    EXPECT_GT(countOf(s.traceOf(s.requests()[s.requests().size() - 2]), "SetArtUserAttr"), 0)
        << "the nested Go ran its pass";

    const auto outer = lastRequestTrace(s);
    EXPECT_EQ(suitesIn(outer, "AcquireSuite"), importOrder());
    EXPECT_EQ(suitesIn(outer, "ReleaseSuite"), importOrder());
    EXPECT_TRUE(s.host().holdings.suites.empty());

    // The frame is intact afterwards: the next request acquires all again.
    s.trace().clear();
    ASSERT_EQ(goFilter(2), 0);
    EXPECT_EQ(suitesIn(lastRequestTrace(s), "AcquireSuite"), importOrder());
    EXPECT_TRUE(s.host().holdings.suites.empty());
}

// A release the host refuses is dropped by the plug-in; later requests must
// still run with every suite they need.
TEST_F(SuiteFrameTest, RefusedReleaseDoesNotBreakLaterRequests) {
    s.faults().failOperation("ReleaseSuite", kRefused, 5);
    EXPECT_EQ(goFilter(2), 0) << "the result of the release never reaches the host";
    s.faults().clear();
    for (int i = 0; i < 2; ++i) {
        s.document()->find("closed")->userAttrs = 0;
        EXPECT_EQ(goFilter(4), 0);  // "Select Closed Paths"
        EXPECT_TRUE(isSelected(s, "closed"));
    }
}

}  // namespace
}  // namespace dedover::test
