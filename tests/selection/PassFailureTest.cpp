// A host call that fails during a pass: the pass ends at once with the
// host's code, gives its match list back, keeps the marks it made and asks
// nothing more of the document.
#include "SelectionSupport.h"
#include "support/ShippedFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace dedover::test {
namespace {

// Three open paths, filled, stroked and dashed: every path filter but the
// closed, unfilled, unstroked and undashed ones marks all three.
std::unique_ptr<Document> threePaths() {
    DocumentBuilder b;
    for (const char* name : {"p1", "p2", "p3"}) b.path(ArtTraits(name).fill().stroke().dash(2));
    return b.build();
}

std::unique_ptr<Document> guides() {
    DocumentBuilder b;
    b.path(ArtTraits("g1").guide());
    b.path("p");
    b.path(ArtTraits("g2").guide());
    return b.build();
}

std::unique_ptr<Document> twoOf(ArtType type) {
    DocumentBuilder b;
    b.add(b.root(), type, "o1");
    b.add(b.root(), type, "o2");
    return b.build();
}

// cp1 { m1, m2 }, cp2 { m3 }
std::unique_ptr<Document> compounds() {
    DocumentBuilder b;
    Art& cp1 = b.compoundPath("cp1");
    b.path(cp1, "m1");
    b.path(cp1, "m2");
    Art& cp2 = b.compoundPath("cp2");
    b.path(cp2, "m3");
    return b.build();
}

// outer { inner { a }, b } in the layer's root group.
std::unique_ptr<Document> groups() {
    DocumentBuilder b;
    Art& outer = b.group("outer");
    Art& inner = b.group(outer, "inner");
    b.path(inner, "a");
    b.path(outer, "b");
    return b.build();
}

struct FailureCase {
    const char* title;
    std::function<std::unique_ptr<Document>()> document;
    const char* operation;
    int nth;                    // counted from the start of the filter run
    Locators marked;            // selected when the pass has ended
    bool listOnFailure = false; // the failing gather hands back a list all the same
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.title << " / " << c.operation << " #" << c.nth; }

const auto kText = [] { return twoOf(ArtType::Text); };
const auto kLive = [] { return twoOf(ArtType::PluginArt); };
const auto kMeshes = [] { return twoOf(ArtType::Mesh); };

const FailureCase kFailures[] = {
    // Deselection and gathering (no object is selected before the run).
    {"Select Paths", threePaths, "GetSelectedArt", 1, {}},
    {"Select Paths", threePaths, "GetSelectedArt", 1, {}, true},
    {"Select Paths", threePaths, "GetMatchingArt", 1, {}},
    {"Select Paths", threePaths, "GetMatchingArt", 1, {}, true},
    {"Select Groups", groups, "GetMatchingArt", 1, {}, true},
    // The eligibility test of the second entry.
    {"Select Paths", threePaths, "GetLayerOfArt", 2, {"p1"}},
    {"Select Paths", threePaths, "GetLayerEditable", 2, {"p1"}},
    {"Select Paths", threePaths, "GetLayerVisible", 2, {"p1"}},
    {"Select Paths", threePaths, "GetArtUserAttr", 2, {"p1"}},
    // The path pass's own queries: guide, plug-in group test (two parents
    // and one type per path here), style, closed flag, mark.
    {"Select Paths", threePaths, "GetPathGuide", 2, {"p1"}},
    {"Select Paths", threePaths, "GetArtParent", 2, {}},
    {"Select Paths", threePaths, "GetArtParent", 3, {"p1"}},
    {"Select Paths", threePaths, "GetArtType", 2, {"p1"}},
    {"Select Dashed Paths", threePaths, "GetPathStyle", 2, {"p1"}},
    // The style is asked for also by the filters that read nothing of it.
    {"Select Closed Paths", threePaths, "GetPathStyle", 1, {}},
    {"Select Open Paths", threePaths, "GetPathClosed", 2, {"p1"}},
    {"Select Filled Paths", threePaths, "SetArtUserAttr", 3, {"p1", "p2"}},
    // The guide filter: a failing query on a path that is no guide ends it too.
    {"Select Guides", guides, "GetPathStyle", 1, {"g1"}},
    {"Select Guides", guides, "GetArtParent", 1, {"g1"}},
    {"Select Guides", guides, "SetArtUserAttr", 2, {"g1"}},
    // Passes that mark the entry itself.
    {"Select TextObjects", kText, "GetLayerOfArt", 2, {"o1"}},
    {"Select TextObjects", kText, "SetArtUserAttr", 2, {"o1"}},
    {"Select Live Object Groups", kLive, "GetArtUserAttr", 2, {"o1"}},
    {"Select Live Object Groups", kLive, "SetArtUserAttr", 2, {"o1"}},
    {"Select Gradient Meshes", kMeshes, "GetLayerVisible", 2, {"o1"}},
    {"Select Gradient Meshes", kMeshes, "SetArtUserAttr", 2, {"o1"}},
    // Compound paths: the walk of cp1, then cp2's eligibility test.
    {"Select Compound Paths", compounds, "GetArtFirstChild", 1, {}},
    {"Select Compound Paths", compounds, "SetArtUserAttr", 2, {"m1"}},
    {"Select Compound Paths", compounds, "GetArtFirstChild", 2, {"m1"}},
    {"Select Compound Paths", compounds, "GetArtSibling", 1, {"m1"}},
    {"Select Compound Paths", compounds, "GetArtSibling", 2, {"m1", "m2"}},
    {"Select Compound Paths", compounds, "GetLayerOfArt", 2, {"m1", "m2"}},
    // Groups: the root group's and outer's parent queries, then the walk of
    // outer, which climbs from a back to inner before it goes on with b.
    {"Select Groups", groups, "GetArtParent", 1, {}},
    {"Select Groups", groups, "GetArtParent", 2, {}},
    {"Select Groups", groups, "GetArtFirstChild", 1, {}},
    {"Select Groups", groups, "SetArtUserAttr", 2, {"inner"}},
    {"Select Groups", groups, "GetArtFirstChild", 2, {"inner"}},
    {"Select Groups", groups, "GetArtSibling", 1, {"inner", "a"}},
    {"Select Groups", groups, "GetArtParent", 3, {"inner", "a"}},
    {"Select Groups", groups, "SetArtUserAttr", 3, {"inner", "a"}},
    {"Select Groups", groups, "GetArtSibling", 3, {"inner", "a", "b"}},
};

class PassFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(PassFailure, EndsWithTheCodeAndKeepsEarlierMarks) {
    const FailureCase& c = GetParam();
    auto s = startedOn(c.document());
    s->host().matchListOnFailure = c.listOnFailure;
    s->faults().failOperation(c.operation, kFail, c.nth);

    EXPECT_EQ(s->runFilter(c.title), kFail);
    EXPECT_EQ(selectedIn(*s->document()), c.marked);

    // Nothing more is asked of the document after the failing call.
    const auto& trace = s->trace().entries();
    auto failed = std::find_if(trace.begin(), trace.end(),
                               [](const TraceEntry& e) { return e.result == kFail; });
    ASSERT_NE(failed, trace.end());
    EXPECT_EQ(failed->operation, c.operation);
    static const std::set<std::string> documentSuites = {kAIArtSuite, kAIMatchingArtSuite, kAIPathSuite,
                                                         kAIPathStyleSuite, kAILayerSuite};
    for (auto it = failed + 1; it != trace.end(); ++it)
        EXPECT_EQ(documentSuites.count(it->suite), 0u) << it->operation << " after the failure";

    // The match list (and any list the failing call handed back) is given back.
    EXPECT_EQ(s->leftovers().memoryHandles, 0) << s->leftovers().describe();
    EXPECT_TRUE(s->leftovers().violations.empty()) << s->leftovers().describe();
}

std::string caseName(const ::testing::TestParamInfo<FailureCase>& info) {
    const FailureCase& c = info.param;
    std::string out = titleName(c.title) + "_" + c.operation + "_" + std::to_string(c.nth);
    if (c.listOnFailure) out += "_ListHandedBack";
    return out;
}

INSTANTIATE_TEST_SUITE_P(ChosenCalls, PassFailure, ::testing::ValuesIn(kFailures), caseName);

// Clearing the old selection fails at its second object: the pass gathers
// nothing and marks nothing, and the objects not reached stay selected.
TEST(DeselectionFailure, LeavesUnreachedObjectsSelectedAndMarksNothing) {
    for (const std::string& title : shippedTitles()) {
        SCOPED_TRACE(title);
        DocumentBuilder b;
        b.text(ArtTraits("s1").selected());
        b.path(ArtTraits("s2").closed().fill().stroke().dash().selected());
        b.mesh(ArtTraits("s3").selected());
        b.text("t");
        b.path(ArtTraits("p").guide());
        Art& g = b.group("g");
        b.path(g, "inG");
        auto s = startedOn(b.build());
        s->faults().failOperation("SetArtUserAttr", kFail, 2);

        EXPECT_EQ(s->runFilter(title), kFail);
        EXPECT_EQ(selectedIn(*s->document()), (Locators{"s2", "s3"}));
        const auto& trace = s->trace().entries();
        EXPECT_TRUE(std::none_of(trace.begin(), trace.end(),
                                 [](const TraceEntry& e) { return e.operation == "GetMatchingArt"; }));
        EXPECT_EQ(s->leftovers().memoryHandles, 0) << s->leftovers().describe();
    }
}

}  // namespace
}  // namespace dedover::test
