// The two filter requests: "AI Get Parameters" gives the first filter its
// parameter block, "AI Go" runs the pass of the filter's slot.
#include "RegistrationSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace dedover::test {
namespace {

TEST(FilterParameters, OnlyTheFirstFilterGetsABlockAndOnlyOnce) {
    PluginSession s(pluginPath());
    DocumentBuilder b;
    b.text("t");
    s.openDocument(b.build());
    ASSERT_EQ(s.startup(), 0);
    const GlobalsView g = globalsOf(s);

    AIFilterParameters first = nullptr;
    ASSERT_EQ(s.getParameters(g.filters[0], first), 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(s.host().memory.handleSize(first), 32u);
    auto trace = lastRequestTrace(s);
    ASSERT_EQ(countOf(trace, "MdMemoryNewHandle"), 1);

    // The block comes back with the next request: nothing more is allocated.
    AIFilterParameters again = first;
    EXPECT_EQ(s.getParameters(g.filters[0], again), 0);
    EXPECT_EQ(again, first);
    EXPECT_EQ(countOf(lastRequestTrace(s), "MdMemoryNewHandle"), 0);

    for (std::size_t k = 1; k < shippedTitles().size(); ++k) {
        AIFilterParameters none = nullptr;
        EXPECT_EQ(s.getParameters(g.filters[k], none), 0) << "slot " << k;
        EXPECT_EQ(none, nullptr) << "slot " << k;
        EXPECT_EQ(countOf(lastRequestTrace(s), "MdMemoryNewHandle"), 0) << "slot " << k;
    }
    ASSERT_NE(s.headless(), nullptr);
    EXPECT_TRUE(s.headless()->transcript().empty()) << "a parameters request shows no dialog";

    // "AI Go" of the first filter does the same with and without its block.
    for (AIFilterParameters params : {first, AIFilterParameters{nullptr}}) {
        s.document()->find("t")->userAttrs = 0;
        EXPECT_EQ(s.go(g.filters[0], params), 0);
        EXPECT_EQ(selectedIn(*s.document()), std::set<std::string>{"t"});
    }
    EXPECT_EQ(s.shutdown(), 0);
    EXPECT_TRUE(s.leftovers().empty()) << s.leftovers().describe();
}

// Every filter selects a set of its own here, so the set shows which pass ran.
std::unique_ptr<Document> distinctSetsDocument() {
    DocumentBuilder b;
    b.text("t");
    b.path(ArtTraits("gd").guide());
    b.path(ArtTraits("p1").fill());
    b.path(ArtTraits("p2").closed().stroke());
    b.path(ArtTraits("p3").stroke().dash(2));
    b.path(ArtTraits("p4").closed().fill().stroke().dash(2));
    Art& g = b.group("g");
    b.text(g, "gt");
    Art& cp = b.compoundPath("cp");
    b.path(cp, ArtTraits("cm").closed().fill(2).stroke(2));
    b.pluginArt("live");
    b.mesh("m");
    return b.build();
}

using Set = std::set<std::string>;
const std::vector<Set> kSlotSets = {
    {"t", "gt"},                        // Select TextObjects
    {"gd"},                             // Select Guides
    {"p1", "p2", "p3", "p4", "cm"},     // Select Paths
    {"p1", "p3"},                       // Select Open Paths
    {"p2", "p4", "cm"},                 // Select Closed Paths
    {"p1", "p4"},                       // Select Filled Paths
    {"p2", "p3"},                       // Select Unfilled Paths
    {"p2", "p3", "p4"},                 // Select Stroked Paths
    {"p1"},                             // Select Unstroked Paths
    {"p3", "p4"},                       // Select Dashed Paths
    {"p1", "p2", "cm"},                 // Select Undashed Paths
    {"cm"},                             // Select Compound Paths
    {"gt"},                             // Select Groups
    {"live"},                           // Select Live Object Groups
    {"m"},                              // Select Gradient Meshes
};

TEST(FilterRouting, EverySlotRunsItsOwnPass) {
    PluginSession s(pluginPath());
    s.openDocument(distinctSetsDocument());
    ASSERT_EQ(s.startup(), 0);
    const GlobalsView g = globalsOf(s);

    ASSERT_EQ(kSlotSets.size(), shippedTitles().size());
    for (std::size_t k = 0; k < kSlotSets.size(); ++k) {
        SCOPED_TRACE("slot " + std::to_string(k) + " " + shippedTitles()[k]);
        ASSERT_EQ(g.filters[k], FilterMenu::handle(s.menu().filters()[k]));
        EXPECT_EQ(s.go(g.filters[k], nullptr), 0);
        EXPECT_EQ(selectedIn(*s.document()), kSlotSets[k]);
    }
    EXPECT_EQ(s.shutdown(), 0);
    EXPECT_TRUE(s.leftovers().empty()) << s.leftovers().describe();
}

// The shipped list and filters more up to the last slot (15 to 19).
std::vector<std::string> twentyFilters() {
    std::vector<std::string> entries;
    for (const auto& title : shippedTitles()) {
        entries.push_back("Select");
        entries.push_back(title);
    }
    for (int k = static_cast<int>(shippedTitles().size()); k < kFilterSlots; ++k) {
        entries.push_back("More");
        entries.push_back("Extra " + std::to_string(k));
    }
    return entries;
}

struct StrangerCase {
    const char* name;
    std::function<AIFilterHandle(PluginSession&)> handle;
};

// Shown by name in test output.
void PrintTo(const StrangerCase& c, std::ostream* os) { *os << c.name; }

const StrangerCase kStrangers[] = {
    {"Null", [](PluginSession&) { return AIFilterHandle{nullptr}; }},
    {"AnotherPluginsFilter",
     [](PluginSession& s) {
         FilterEntry& f = s.menu().addFilter(nullptr, "other", "Other", "Other Filter", 0);
         return FilterMenu::handle(&f);
     }},
    {"Slot15", [](PluginSession& s) { return globalsOf(s).filters[15]; }},
    {"Slot19", [](PluginSession& s) { return globalsOf(s).filters[19]; }},
};

class FilterInNoSlot : public ::testing::TestWithParam<StrangerCase> {};

TEST_P(FilterInNoSlot, AnswersZeroAndLeavesTheSelection) {
    auto s = sessionWithList(twentyFilters());
    DocumentBuilder b;
    b.path(ArtTraits("p").selected());
    b.text(ArtTraits("t"));
    b.mesh(ArtTraits("m").selected());
    s->openDocument(b.build());
    ASSERT_EQ(s->startup(), 0);
    ASSERT_EQ(s->menu().filters().size(), 20u);

    const AIFilterHandle filter = GetParam().handle(*s);
    AIFilterParameters params = nullptr;
    EXPECT_EQ(s->getParameters(filter, params), 0);
    EXPECT_EQ(params, nullptr);
    EXPECT_EQ(s->go(filter, nullptr), 0);

    EXPECT_EQ(selectedIn(*s->document()), (Set{"p", "m"}));
    for (const auto& e : lastRequestTrace(*s)) EXPECT_TRUE(isFrameCall(e)) << "unexpected " << e.operation;
    EXPECT_EQ(s->shutdown(), 0);
    EXPECT_TRUE(s->leftovers().empty()) << s->leftovers().describe();
}

INSTANTIATE_TEST_SUITE_P(Handles, FilterInNoSlot, ::testing::ValuesIn(kStrangers),
                         [](const ::testing::TestParamInfo<StrangerCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dedover::test
