// Which requests run inside the suite frame, which handler answers them, and
// what goes back to the host: one row per route of PluginMain.
#include "ProtocolSupport.h"

#include <gtest/gtest.h>

namespace dedover::test {
namespace {

// Chooses the message struct the test builds, apart from the caller string: the OtherCaller row
// sends an AIFilterMessage under "AI Notifier".
enum class Message { Interface, Access, Filter };

// The rows of kRoutes fill these fields by position, so a field added or moved here has to be
// matched in every row.
struct Route {
    const char* name;
    const char* caller;
    const char* selector;
    bool started;            // "Startup" is sent first
    Message message;
    // Only the Filter case of the switch reads it; the -1 in Interface and Access rows is a
    // filler.
    int filterSlot;          // Filter messages: the filter registered in this slot (-1: null)
    const char* faultOp;     // an operation made to fail, or null
    AIErr faultCode;
    // Passed on to failOperation; the 3 in InterfaceStartupFailing lets two AddFilter calls
    // through and fails the third.
    int faultNth;
    bool frame;              // all seventeen suites acquired and released
    AIErr result;
    const char* handlerOp;   // an operation only the handler makes; null: no handler ran
};

// A request with an unknown selector or caller still expects the full frame and the answer 0,
// except under "SP Access", where no suite is touched. Failing rows keep frame true, because the
// suites must go back after a handler error too. A handler's error is not always the host's: kFail
// from MdMemoryNewHandle is expected back as kOutOfMemoryErr, while kFail from AddFilter or
// GetSelectedArt returns unchanged.
const Route kRoutes[] = {
    {"AccessUnload", "SP Access", "Unload", true, Message::Access, -1, nullptr, 0, 0, false, 0, nullptr},
    {"AccessReload", "SP Access", "Reload", true, Message::Access, -1, nullptr, 0, 0, false, 0, nullptr},
    {"AccessOther", "SP Access", "Flush", true, Message::Access, -1, nullptr, 0, 0, false, 0, nullptr},
    {"InterfaceStartup", "SP Interface", "Startup", false, Message::Interface, -1, nullptr, 0, 0, true, 0,
     "AddFilter"},
    {"InterfaceStartupFailing", "SP Interface", "Startup", false, Message::Interface, -1, "AddFilter", kFail, 3,
     true, kFail, "AddFilter"},
    {"InterfaceAbout", "SP Interface", "About", true, Message::Interface, -1, nullptr, 0, 0, true, 0, "Modal"},
    {"InterfaceShutdown", "SP Interface", "Shutdown", true, Message::Interface, -1, nullptr, 0, 0, true, 0,
     "FreeBlock"},
    {"InterfaceOther", "SP Interface", "Idle", true, Message::Interface, -1, nullptr, 0, 0, true, 0, nullptr},
    {"FilterGetParameters", "AI Filter", "AI Get Parameters", true, Message::Filter, 0, nullptr, 0, 0, true, 0,
     "MdMemoryNewHandle"},
    {"FilterGetParametersNoMemory", "AI Filter", "AI Get Parameters", true, Message::Filter, 0,
     "MdMemoryNewHandle", kFail, 0, true, kOutOfMemoryErr, "MdMemoryNewHandle"},
    {"FilterGo", "AI Filter", "AI Go", true, Message::Filter, 2, nullptr, 0, 0, true, 0, "GetMatchingArt"},
    {"FilterGoFailing", "AI Filter", "AI Go", true, Message::Filter, 2, "GetSelectedArt", kFail, 0, true, kFail,
     "GetSelectedArt"},
    {"FilterOther", "AI Filter", "AI Preview", true, Message::Filter, 2, nullptr, 0, 0, true, 0, nullptr},
    {"OtherCaller", "AI Notifier", "AI Go", true, Message::Filter, 2, nullptr, 0, 0, true, 0, nullptr},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Route's namespace;
// otherwise a failing row is printed as raw bytes.
void PrintTo(const Route& route, std::ostream* os) { *os << route.caller << " / " << route.selector; }

class RoutingTest : public ::testing::TestWithParam<Route> {};

TEST_P(RoutingTest, RunsTheRightFrameAndHandler) {
    const Route& r = GetParam();
    PluginSession s(pluginPath());
    s.openDocument(sampleDocument());
    if (r.started) {
        ASSERT_EQ(s.startup(), 0);
    }
    // Start-up runs in a suite frame of its own and calls AddFilter, so its entries would be
    // counted as the request's.
    s.trace().clear();
    // Set only after start-up, so that the fault meets the request under test and not the
    // preparation.
    if (r.faultOp) s.faults().failOperation(r.faultOp, r.faultCode, r.faultNth);

    AIErr result = 0;
    switch (r.message) {
        case Message::Interface: {
            SPInterfaceMessage m{s.messageHead()};
            result = s.send(r.caller, r.selector, &m);
            break;
        }
        case Message::Access: {
            SPAccessMessage m{s.messageHead(), 0};
            result = s.send(r.caller, r.selector, &m);
            break;
        }
        case Message::Filter: {
            // The size is cast to int because an unsigned comparison would turn a slot of -1 into
            // a huge number.
            ASSERT_LT(r.filterSlot, static_cast<int>(s.menu().filters().size()));
            AIFilterHandle filter = r.filterSlot < 0 ? nullptr : FilterMenu::handle(s.menu().filters()[r.filterSlot]);
            AIFilterMessage m{s.messageHead(), filter, nullptr};
            result = s.send(r.caller, r.selector, &m);
            break;
        }
    }
    const auto& trace = s.trace().entries();

    EXPECT_EQ(result, r.result);
    if (r.frame) {
        // The frame's are the first acquisitions, one per suite of the table,
        // and as many last releases; a handler may hold a suite of its own in between.
        const auto acquired = suitesIn(trace, "AcquireSuite");
        const auto released = suitesIn(trace, "ReleaseSuite");
        const std::size_t frame = importOrder().size();
        // These two stop the test before the iterator arithmetic below can step outside a list
        // that is too short.
        ASSERT_GE(acquired.size(), frame);
        ASSERT_GE(released.size(), frame);
        const auto n = static_cast<std::ptrdiff_t>(frame);
        // With "Shutdown" there are 18 acquisitions and 18 releases: the handler's own hold of SP
        // Blocks is the last acquired and the first released, so the first 17 and the last 17 are
        // the frame's.
        EXPECT_EQ(std::vector<std::string>(acquired.begin(), acquired.begin() + n), importOrder());
        EXPECT_EQ(std::vector<std::string>(released.end() - n, released.end()), importOrder());
    } else {
        EXPECT_EQ(countOf(trace, "AcquireSuite"), 0);
        EXPECT_EQ(countOf(trace, "ReleaseSuite"), 0);
    }
    if (r.handlerOp) {
        EXPECT_GT(countOf(trace, r.handlerOp), 0) << r.handlerOp << " never called: the handler did not run";
    } else {
        // With no handler expected, a single traced call that isFrameCall does not accept fails
        // the row; this also covers the Access rows, which have no frame.
        for (const auto& e : trace) EXPECT_TRUE(isFrameCall(e)) << "unexpected " << e.operation;
    }
    EXPECT_TRUE(s.host().holdings.suites.empty());
    EXPECT_TRUE(s.host().violations.empty()) << s.leftovers().describe();
}

// The row's name becomes the end of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(EveryRoute, RoutingTest, ::testing::ValuesIn(kRoutes),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dedover::test
