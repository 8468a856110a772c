// The plug-in's globals across start-up, unload, reload and shut-down, with
// the module really unloaded in between.
#include "ProtocolSupport.h"

#include "host/dialogs/HeadlessDialogBackend.h"
#include "host/loader/PluginModule.h"

#include <gtest/gtest.h>

namespace dedover::test {
namespace {

constexpr AIErr kRefused = AI_FOURCC('N', 'O', 'B', 'K');

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { s.openDocument(sampleDocument()); }
    AIFilterHandle handle(std::size_t slot) { return FilterMenu::handle(s.menu().filters().at(slot)); }

    PluginSession s{pluginPath()};
};

TEST_F(LifecycleTest, UnloadBeforeStartupHandsBackNull) {
    s.setGlobals(reinterpret_cast<void*>(0x1));  // whatever the host held before
    EXPECT_EQ(s.unload(), 0);
    EXPECT_EQ(s.globals(), nullptr);
}

TEST_F(LifecycleTest, UnloadReloadPairsCarryGlobalsAcrossRealUnload) {
    ASSERT_EQ(s.startup(), 0);
    ASSERT_EQ(s.host().holdings.blocks, 1);

    void* kept = nullptr;
    for (int pair = 0; pair < 2; ++pair) {
        SCOPED_TRACE("pair " + std::to_string(pair));
        EXPECT_EQ(s.unload(), 0);
        ASSERT_NE(s.globals(), nullptr);
        if (pair == 0) kept = s.globals();
        EXPECT_EQ(s.globals(), kept) << "the same block after every unload";
        EXPECT_FALSE(PluginModule::isResident(s.modulePath())) << "the module was not unloaded";
        EXPECT_TRUE(s.host().memory.isBlock(kept)) << "the block outlives the module";

        s.trace().clear();
        EXPECT_EQ(s.reload(), 0);
        EXPECT_TRUE(PluginModule::isResident(s.modulePath()));
        EXPECT_EQ(countOf(s.trace().entries(), "AcquireSuite"), 0) << "Reload touches no suite";
    }

    // The fresh module asks for every suite again and still knows its filters.
    s.trace().clear();
    AIFilterParameters params = nullptr;
    EXPECT_EQ(s.getParameters(handle(0), params), 0);
    EXPECT_EQ(suitesIn(s.trace().entries(), "AcquireSuite"), importOrder());
    ASSERT_NE(params, nullptr);
    EXPECT_EQ(s.host().memory.handleSize(params), 32u);
    const auto newHandle = s.trace().of("MdMemoryNewHandle");
    ASSERT_EQ(newHandle.size(), 1u);
    EXPECT_EQ(newHandle[0].args.at(0), "32");

    EXPECT_EQ(s.go(handle(3), nullptr), 0);  // "Select Open Paths"
    EXPECT_TRUE(isSelected(s, "open"));
    EXPECT_FALSE(isSelected(s, "closed"));
}

// A module loaded again without "Reload" starts with its own globals wiped:
// it knows no Globals block, so a filter request finds no filter.
TEST_F(LifecycleTest, ReloadedModuleStartsWithFreshGlobals) {
    ASSERT_EQ(s.startup(), 0);
    ASSERT_EQ(s.unload(), 0);
    s.loadModule();
    ASSERT_EQ(s.go(handle(4), nullptr), 0);  // "Select Closed Paths"
    EXPECT_FALSE(isSelected(s, "closed")) << "the module kept its globals across dlclose";

    ASSERT_EQ(s.reload(), 0);
    ASSERT_EQ(s.go(handle(4), nullptr), 0);
    EXPECT_TRUE(isSelected(s, "closed"));
}

TEST_F(LifecycleTest, ShutdownFreesTheBlock) {
    ASSERT_EQ(s.startup(), 0);
    ASSERT_EQ(s.unload(), 0);
    ASSERT_EQ(s.reload(), 0);
    void* block = s.globals();
    ASSERT_NE(block, nullptr);
    s.trace().clear();

    EXPECT_EQ(s.shutdown(), 0);
    EXPECT_EQ(s.globals(), nullptr);
    const auto freed = s.trace().of("FreeBlock");
    ASSERT_EQ(freed.size(), 1u);
    EXPECT_EQ(freed[0].args.at(0), arg(block));
    EXPECT_EQ(s.host().holdings.blocks, 0);
    // The frame's hold and the handler's own hold of SP Blocks, both given back.
    EXPECT_EQ(countOf(s.trace().entries(), "AcquireSuite"), 18);
    EXPECT_EQ(countOf(s.trace().entries(), "ReleaseSuite"), 18);
    EXPECT_TRUE(s.leftovers().empty()) << s.leftovers().describe();
}

// "SP Blocks Suite" refused on its second acquisition in the request, the one
// ShutdownPlugin makes itself: the block is freed all the same, through the
// hold the suite frame already has (it would be lost otherwise), d.globals
// is cleared, the code is returned (and reported), and the frame's own hold
// is given back, whether or not the refusing host clears the caller's suite
// pointer.
TEST(LifecycleRefusalTest, ShutdownWithBlocksRefusedFreesTheBlockThroughTheFramesHold) {
    for (bool clearsPointer : {false, true}) {
        SCOPED_TRACE(clearsPointer ? "host clears the pointer" : "host leaves the pointer");
        PluginSession s(pluginPath());
        s.host().clearSuiteOnRefusal = clearsPointer;
        ASSERT_EQ(s.startup(), 0);
        ASSERT_EQ(s.unload(), 0);
        ASSERT_EQ(s.reload(), 0);
        ASSERT_NE(s.globals(), nullptr);
        s.trace().clear();
        s.faults().refuseSuite(kSPBlocksSuite, kRefused, 2);

        EXPECT_EQ(s.shutdown(), kRefused);
        EXPECT_EQ(s.globals(), nullptr);
        EXPECT_EQ(countOf(s.trace().entries(), "FreeBlock"), 1);
        EXPECT_EQ(s.host().holdings.blocks, 0) << s.leftovers().describe();
        const auto acquired = s.trace().of("AcquireSuite");
        ASSERT_EQ(acquired.size(), 18u);
        EXPECT_EQ(acquired.back().result, kRefused);
        EXPECT_EQ(suitesIn(s.trace().entries(), "ReleaseSuite"), importOrder()) << "the frame's holds, all of them";
        EXPECT_TRUE(s.host().violations.empty()) << s.leftovers().describe();
        EXPECT_TRUE(s.host().holdings.suites.empty());
        ASSERT_NE(s.headless(), nullptr);
        EXPECT_EQ(s.headless()->transcript().size(), 1u) << "the code is reported";
    }
}

// Null globals: after a "Reload" that brings back null, or a start-up whose
// block was refused, filter requests answer 0 and touch nothing.
TEST_F(LifecycleTest, FilterRequestsWithNullGlobalsAnswerZero) {
    ASSERT_EQ(s.startup(), 0);
    ASSERT_EQ(s.unload(), 0);
    s.setGlobals(nullptr);
    ASSERT_EQ(s.reload(), 0);

    AIFilterParameters params = nullptr;
    EXPECT_EQ(s.getParameters(handle(0), params), 0);
    EXPECT_EQ(params, nullptr);
    EXPECT_EQ(s.go(handle(4), nullptr), 0);
    EXPECT_FALSE(isSelected(s, "closed"));
    EXPECT_TRUE(isSelected(s, "open")) << "the selection is left alone";
    EXPECT_EQ(s.shutdown(), 0);
    EXPECT_TRUE(s.host().holdings.suites.empty());
}

TEST_F(LifecycleTest, FilterRequestsAfterRefusedStartupBlockAnswerZero) {
    s.faults().failOperation("AllocateBlock", kRefused);
    EXPECT_EQ(s.startup(), kRefused);
    s.faults().clear();
    EXPECT_TRUE(s.menu().filters().empty());
    EXPECT_EQ(s.host().holdings.blocks, 0);

    // Handles the host could send: none registered, so any, null included.
    for (AIFilterHandle f : {AIFilterHandle(nullptr), reinterpret_cast<AIFilterHandle>(&s)}) {
        AIFilterParameters params = nullptr;
        EXPECT_EQ(s.getParameters(f, params), 0);
        EXPECT_EQ(params, nullptr);
        EXPECT_EQ(s.go(f, nullptr), 0);
    }
    EXPECT_TRUE(isSelected(s, "open"));
    EXPECT_EQ(s.shutdown(), 0);
    EXPECT_TRUE(s.leftovers().empty()) << s.leftovers().describe();
}

// A whole run: start-up, every filter, About, an unload/reload pair,
// shut-down. Nothing is left held and the host saw no violation.
TEST_F(LifecycleTest, NothingHeldAfterANormalRun) {
    ASSERT_EQ(s.startup(), 0);
    ASSERT_EQ(s.menu().filters().size(), 15u);
    for (FilterEntry* f : s.menu().filters()) {
        EXPECT_TRUE(s.isEnabled(*f)) << f->title;
        EXPECT_EQ(s.runFilter(*f), 0) << f->title;
    }
    EXPECT_EQ(s.about(), 0);
    EXPECT_EQ(s.unload(), 0);
    EXPECT_EQ(s.reload(), 0);
    EXPECT_EQ(s.runFilter("Select TextObjects"), 0);
    EXPECT_TRUE(isSelected(s, "text"));
    EXPECT_EQ(s.shutdown(), 0);

    EXPECT_TRUE(s.leftovers().empty()) << s.leftovers().describe();
    // What remains is the host's: the first filter's parameter block.
    EXPECT_EQ(s.host().memory.handleCount(), 1u);
    EXPECT_TRUE(s.host().memory.isAdopted(s.menu().filters()[0]->parameters));
}

}  // namespace
}  // namespace dedover::test
