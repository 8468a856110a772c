// What each of the fifteen filters selects in one document that holds every
// case the passes tell apart, and the entries of a match list that a pass
// passes over: repeated handles and objects without a layer.
#include "SelectionSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace dedover::test {
namespace {

// One object of every kind, on a layer the eligibility test refuses. The
// path is selected before the run: every filter must clear it.
void addOneOfEach(DocumentBuilder& b, const std::string& p) {
    b.path(ArtTraits(p + "path").closed().fill().stroke().dash().selected());
    b.path(ArtTraits(p + "guide").guide());
    b.text(p + "text");
    Art& g = b.group(p + "group");
    b.path(g, ArtTraits(p + "group/path").fill());
    Art& cp = b.compoundPath(p + "compound");
    b.path(cp, ArtTraits(p + "compound/member").closed().fill());
    auto live = b.pluginArt(p + "live");
    b.path(live.art, ArtTraits(p + "live/path").stroke());
    b.mesh(p + "mesh");
}

std::unique_ptr<Document> fixture() {
    DocumentBuilder b;
    b.layer("Main");
    // Paths in the layer's root group: one per style case. A path is open,
    // neither filled nor stroked and solid unless said otherwise.
    b.path("open");
    b.path(ArtTraits("closedFilled").closed().fill());
    b.path(ArtTraits("stroked").stroke());                          // dash count 0: undashed
    b.path(ArtTraits("dashed").stroke().dash(2));
    b.path(ArtTraits("dashedUnstroked").dash(3));                   // never dashed
    b.path(ArtTraits("paint2").closed().fill(2).stroke(2).dash(2)); // neither filled nor unfilled, ...
    b.path(ArtTraits("lockedPath").closed().fill().locked());
    b.path(ArtTraits("hiddenPath").stroke().hidden().selected());
    b.path(ArtTraits("guide").guide());
    b.path(ArtTraits("lockedGuide").guide().locked());

    // Groups: nested, locked, empty.
    Art& grp = b.group("grp");
    b.path(grp, ArtTraits("grp/a").stroke());
    b.path(grp, ArtTraits("grp/guide").guide());
    Art& inner = b.group(grp, "grp/inner");
    b.path(inner, ArtTraits("grp/inner/b").closed().fill());
    Art& lockedInner = b.group(grp, ArtTraits("grp/lockedInner").locked());
    b.path(lockedInner, ArtTraits("grp/lockedInner/c").fill().locked());
    b.group("emptyGrp");
    Art& lockedGrp = b.group(ArtTraits("lockedGrp").locked());
    b.path(lockedGrp, ArtTraits("lockedGrp/d").fill());

    // Compound paths: members are walked whatever their own state.
    Art& cp = b.compoundPath("cp");
    b.path(cp, ArtTraits("cp/m1").closed().fill());
    b.path(cp, ArtTraits("cp/m2").closed().fill().hidden());
    Art& lockedCp = b.compoundPath(ArtTraits("lockedCp").locked());
    b.path(lockedCp, ArtTraits("lockedCp/m").closed().fill());

    // Live object groups: a path in the result group (directly in the
    // plug-in art) is left out by the path filters, one two groups deep or
    // directly in the plug-in art is not; guides are selected anywhere.
    auto live = b.pluginArt("live");
    b.path(live.result, ArtTraits("live/result/p").closed().fill());
    b.path(live.result, ArtTraits("live/result/guide").guide());
    Art& deep = b.group(live.result, "live/result/deep");
    b.path(deep, ArtTraits("live/result/deep/q").fill());
    b.path(live.art, ArtTraits("live/direct").stroke());
    b.pluginArt(ArtTraits("lockedLive").locked());

    b.text(ArtTraits("text").selected());
    b.text(ArtTraits("lockedText").locked());
    b.mesh("mesh");
    b.mesh(ArtTraits("hiddenMesh").hidden());

    b.layer("NoEdit", /*editable=*/false, /*visible=*/true);
    addOneOfEach(b, "noEdit/");
    b.layer("Invisible", /*editable=*/true, /*visible=*/false);
    addOneOfEach(b, "invisible/");
    return b.build();
}

struct Expectation {
    const char* title;
    Locators selected;  // after the run: exactly these
};

// Shown by title in test output.
void PrintTo(const Expectation& e, std::ostream* os) { *os << e.title; }

const Expectation kTable[] = {
    {"Select TextObjects", {"text"}},
    {"Select Guides", {"guide", "grp/guide", "live/result/guide"}},
    {"Select Paths",
     {"open", "closedFilled", "stroked", "dashed", "dashedUnstroked", "paint2", "grp/a", "grp/inner/b",
      "lockedGrp/d", "cp/m1", "lockedCp/m", "live/result/deep/q", "live/direct"}},
    {"Select Open Paths",
     {"open", "stroked", "dashed", "dashedUnstroked", "grp/a", "lockedGrp/d", "live/result/deep/q", "live/direct"}},
    {"Select Closed Paths", {"closedFilled", "paint2", "grp/inner/b", "cp/m1", "lockedCp/m"}},
    {"Select Filled Paths", {"closedFilled", "grp/inner/b", "lockedGrp/d", "cp/m1", "lockedCp/m", "live/result/deep/q"}},
    {"Select Unfilled Paths", {"open", "stroked", "dashed", "dashedUnstroked", "grp/a", "live/direct"}},
    {"Select Stroked Paths", {"stroked", "dashed", "grp/a", "live/direct"}},
    {"Select Unstroked Paths",
     {"open", "closedFilled", "dashedUnstroked", "grp/inner/b", "lockedGrp/d", "cp/m1", "lockedCp/m",
      "live/result/deep/q"}},
    {"Select Dashed Paths", {"dashed"}},
    {"Select Undashed Paths",
     {"open", "closedFilled", "stroked", "dashedUnstroked", "paint2", "grp/a", "grp/inner/b", "lockedGrp/d", "cp/m1",
      "lockedCp/m", "live/result/deep/q", "live/direct"}},
    {"Select Compound Paths", {"cp/m1", "cp/m2"}},
    // Layer root groups are never walked; a locked group is walked only as
    // part of the group around it; the result group of a live object group
    // is a group like any other.
    {"Select Groups",
     {"grp/a", "grp/guide", "grp/inner", "grp/inner/b", "grp/lockedInner", "grp/lockedInner/c", "live/result/p",
      "live/result/guide", "live/result/deep", "live/result/deep/q"}},
    {"Select Live Object Groups", {"live"}},
    {"Select Gradient Meshes", {"mesh"}},
};

class SelectionTable : public ::testing::TestWithParam<Expectation> {};

TEST_P(SelectionTable, SelectsExactlyTheQualifyingObjects) {
    const Expectation& e = GetParam();
    auto s = startedOn(fixture());

    EXPECT_EQ(s->runFilter(e.title), 0);
    EXPECT_EQ(selectedIn(*s->document()), e.selected);
    // The document changes in nothing but the selected bits: the locked and
    // hidden objects are as they were.
    auto fresh = fixture();
    for (const Art* a : fresh->preorder())
        EXPECT_EQ(s->document()->find(fresh->locator(*a))->userAttrs & ~kArtSelected, a->userAttrs & ~kArtSelected)
            << fresh->locator(*a);
    expectOnlyStateHeld(*s);
}

INSTANTIATE_TEST_SUITE_P(EveryFilter, SelectionTable, ::testing::ValuesIn(kTable),
                         [](const ::testing::TestParamInfo<Expectation>& info) { return titleName(info.param.title); });

// Every object of one type appears twice in a row in the match lists: the
// text pass marks its entry twice, the other passes act on it once.
struct RepeatCase {
    const char* title;
    ArtType type;
    const char* locator;
    const char* operation;  // a call the action makes on the entry itself
    std::vector<std::string> rest;
    int times;
};

void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.title << " " << c.locator; }

const RepeatCase kRepeats[] = {
    {"Select TextObjects", ArtType::Text, "text", "SetArtUserAttr", {"1", "1"}, 2},
    {"Select Live Object Groups", ArtType::PluginArt, "live", "SetArtUserAttr", {"1", "1"}, 1},
    {"Select Gradient Meshes", ArtType::Mesh, "mesh", "SetArtUserAttr", {"1", "1"}, 1},
    {"Select Compound Paths", ArtType::CompoundPath, "cp", "GetArtFirstChild", {}, 1},
    {"Select Groups", ArtType::Group, "grp", "GetArtFirstChild", {}, 1},
    // A group with no children is still the last entry acted on.
    {"Select Groups", ArtType::Group, "emptyGrp", "GetArtFirstChild", {}, 1},
    // A root group is never acted on, so its repeat is examined again.
    {"Select Groups", ArtType::Group, "layer:Main", "GetArtParent", {}, 2},
    // The path pass has no such rule: a repeated path is examined twice.
    {"Select Paths", ArtType::Path, "open", "SetArtUserAttr", {"1", "1"}, 2},
};

class RepeatedEntries : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(RepeatedEntries, ActOnceExceptText) {
    const RepeatCase& c = GetParam();
    auto doc = fixture();
    doc->setRepeatEntries(c.type, 2);
    auto s = startedOn(std::move(doc));

    EXPECT_EQ(s->runFilter(c.title), 0);
    const auto calls = callsOn(*s->document(), s->trace().entries(), c.operation, c.rest);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string(c.locator)), c.times);

    const auto* row = std::find_if(std::begin(kTable), std::end(kTable),
                                   [&](const Expectation& e) { return c.title == std::string(e.title); });
    ASSERT_NE(row, std::end(kTable));
    EXPECT_EQ(selectedIn(*s->document()), row->selected) << "the repeat changes nothing in the outcome";
    expectOnlyStateHeld(*s);
}

INSTANTIATE_TEST_SUITE_P(Passes, RepeatedEntries, ::testing::ValuesIn(kRepeats),
                         [](const ::testing::TestParamInfo<RepeatCase>& info) {
                             return titleName(info.param.title) + "_" + titleName(info.param.locator);
                         });

// The middle one of three qualifying entries lies on no layer: it is passed
// over and the pass goes on with the third.
struct NoLayerCase {
    const char* title;
    ArtType type;
    bool container;  // the pass selects the object's contents
};

void PrintTo(const NoLayerCase& c, std::ostream* os) { *os << c.title; }

const NoLayerCase kNoLayer[] = {
    {"Select TextObjects", ArtType::Text, false},
    {"Select Paths", ArtType::Path, false},
    {"Select Compound Paths", ArtType::CompoundPath, true},
    {"Select Groups", ArtType::Group, true},
    {"Select Live Object Groups", ArtType::PluginArt, false},
    {"Select Gradient Meshes", ArtType::Mesh, false},
};

class EntryWithoutLayer : public ::testing::TestWithParam<NoLayerCase> {};

TEST_P(EntryWithoutLayer, IsSkippedAndThePassGoesOn) {
    const NoLayerCase& c = GetParam();
    DocumentBuilder b;
    b.layer("Layer 1");
    Locators expected;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "o" + std::to_string(i);
        Art& o = b.add(b.root(), c.type, name);
        if (c.container) b.path(o, name + "/member");
        if (i == 2) {
            b.withoutLayer(o);
        } else {
            expected.insert(c.container ? name + "/member" : name);
        }
    }
    auto s = startedOn(b.build());

    EXPECT_EQ(s->runFilter(c.title), 0);
    EXPECT_EQ(selectedIn(*s->document()), expected);
    // Nothing is asked of the null layer.
    expectOnlyStateHeld(*s);
}

INSTANTIATE_TEST_SUITE_P(Passes, EntryWithoutLayer, ::testing::ValuesIn(kNoLayer),
                         [](const ::testing::TestParamInfo<NoLayerCase>& info) { return titleName(info.param.title); });

// A path without a parent passes the plug-in group test: the pass asks
// nothing of the null parent (its type least of all) and goes on.
TEST(PathWithoutParent, PassesThePluginGroupTestUnasked) {
    DocumentBuilder b;
    b.layer("Layer 1");
    b.path("p1");
    b.withoutParent(b.path(ArtTraits("orphan").closed()));
    b.path("p3");
    auto s = startedOn(b.build());

    EXPECT_EQ(s->runFilter("Select Paths"), 0);
    EXPECT_EQ(selectedIn(*s->document()), (Locators{"p1", "orphan", "p3"}));
    const auto& trace = s->trace().entries();
    using Calls = std::vector<std::string>;
    EXPECT_EQ(callsOn(*s->document(), trace, "GetArtParent"),
              (Calls{"p1", "layer:Layer 1", "orphan", "p3", "layer:Layer 1"}));
    EXPECT_EQ(callsOn(*s->document(), trace, "GetArtType"), (Calls{"layer:Layer 1", "layer:Layer 1"}))
        << "the type of each parent there is, and of no other";
    expectOnlyStateHeld(*s);
}

// A document with nothing any filter gathers but layer root groups: the old
// selection is cleared and nothing is marked.
TEST(EmptyGather, ClearsTheSelectionAndMarksNothing) {
    for (const Expectation& e : kTable) {
        SCOPED_TRACE(e.title);
        DocumentBuilder b;
        b.placed(ArtTraits("placed").selected());
        auto s = startedOn(b.build());
        EXPECT_EQ(s->runFilter(e.title), 0);
        EXPECT_TRUE(selectedIn(*s->document()).empty());
        EXPECT_TRUE(marksIn(*s->document(), s->trace().entries()).empty());
        expectOnlyStateHeld(*s);
    }
}

}  // namespace
}  // namespace dedover::test
