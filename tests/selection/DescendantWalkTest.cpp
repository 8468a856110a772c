// The walk that marks everything inside a compound path or a group: its
// order (a child before its own contents, all of them before its next
// sibling), and documents nested far deeper than any call stack would allow.
#include "SelectionSupport.h"
#include "SmallStack.h"

#include <gtest/gtest.h>

namespace dedover::test {
namespace {

TEST(DescendantWalk, MarksInPreOrderWithoutTheContainer) {
    DocumentBuilder b;
    Art& cp = b.compoundPath("cp");
    b.path(cp, "a");
    Art& g1 = b.group(cp, "g1");
    b.path(g1, "b");
    Art& g2 = b.group(g1, ArtTraits("g2").hidden());
    b.path(g2, ArtTraits("c").locked());  // marked all the same: no eligibility test inside
    b.path(g1, ArtTraits("d").hidden());
    b.group(cp, "g3");  // a group with no children
    b.path(cp, "e");
    auto s = startedOn(b.build());

    EXPECT_EQ(s->runFilter("Select Compound Paths"), 0);
    const std::vector<std::string> order = {"a", "g1", "b", "g2", "c", "d", "g3", "e"};
    EXPECT_EQ(marksIn(*s->document(), s->trace().entries()), order);
    EXPECT_FALSE(s->document()->find("cp")->selected());
    expectOnlyStateHeld(*s);
}

constexpr int kDepth = 50000;

// The filter runs on a stack of 512 KB: ample for the host and a walk that
// keeps its place in the document, too small for one that spends even 16
// bytes of stack per level.
AIErr runDeep(PluginSession& s, const std::string& title) {
    AIErr result = 0;
    runOnStackOf(512 * 1024, [&] { result = s.runFilter(title); });
    return result;
}

// `top` holds a chain of kDepth nested groups ending in a path, then a path
// after the chain. Returns the locators below top in pre-order.
std::vector<std::string> addDeepChain(DocumentBuilder& b, Art& top, bool lockInner) {
    std::vector<std::string> order;
    Art* parent = &top;
    for (int i = 1; i <= kDepth; ++i) {
        const std::string name = "g" + std::to_string(i);
        parent = &b.group(*parent, ArtTraits(name).locked(lockInner));
        order.push_back(name);
    }
    b.path(*parent, "leaf");
    order.push_back("leaf");
    b.path(top, "tail");
    order.push_back("tail");
    return order;
}

// The groups inside are locked, so the outermost one is the only group the
// pass walks (walking each of 50,000 nested groups would mark n^2/2 times).
TEST(DescendantWalk, FiftyThousandNestedGroups) {
    DocumentBuilder b;
    Art& top = b.group("g0");
    const auto order = addDeepChain(b, top, /*lockInner=*/true);
    auto s = startedOn(b.build());

    EXPECT_EQ(runDeep(*s, "Select Groups"), 0);
    EXPECT_EQ(marksIn(*s->document(), s->trace().entries()), order);
    EXPECT_FALSE(s->document()->find("g0")->selected());
    EXPECT_EQ(selectedIn(*s->document()).size(), order.size());
    expectOnlyStateHeld(*s);
}

TEST(DescendantWalk, CompoundPathFiftyThousandGroupsDeep) {
    DocumentBuilder b;
    Art& top = b.compoundPath("cp");
    const auto order = addDeepChain(b, top, /*lockInner=*/false);
    auto s = startedOn(b.build());

    EXPECT_EQ(runDeep(*s, "Select Compound Paths"), 0);
    EXPECT_EQ(marksIn(*s->document(), s->trace().entries()), order);
    EXPECT_FALSE(s->document()->find("cp")->selected());
    expectOnlyStateHeld(*s);
}

// A failure at the bottom of the deep walk ends it there: everything above
// stays marked, the path after the chain is not reached.
TEST(DescendantWalk, FailureDeepDownKeepsTheMarksAbove) {
    DocumentBuilder b;
    Art& top = b.compoundPath("cp");
    auto order = addDeepChain(b, top, /*lockInner=*/false);
    auto s = startedOn(b.build());
    s->faults().failOperation("SetArtUserAttr", kFail, kDepth + 1);  // the mark of "leaf"

    EXPECT_EQ(runDeep(*s, "Select Compound Paths"), kFail);
    order.resize(kDepth);  // g1 .. g50000
    const auto selected = selectedIn(*s->document());
    EXPECT_EQ(selected.size(), order.size());
    EXPECT_EQ(selected.count("leaf"), 0u);
    EXPECT_EQ(selected.count("tail"), 0u);
    EXPECT_EQ(s->leftovers().memoryHandles, 0);
}

}  // namespace
}  // namespace dedover::test
