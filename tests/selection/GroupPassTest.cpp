// "Select Groups" on nested groups: a group that a walk of the same pass has
// already marked is not walked again. The plug-in's calls are checked against
// a model of the pass written here from the rules (clear the selection,
// gather, test each entry, walk each eligible group with a parent): they are
// the model's calls without the walks of groups that an earlier walk marked,
// and the selection is the model's, on hand-made and random documents, with
// and without a failing call.
#include "SelectionSupport.h"
#include "SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <set>

namespace dedover::test {
namespace {

// One host call of the pass as the model expects it: the operation and its
// arguments, art named by locator and layers by name.
struct ModelCall {
    std::string text;
    bool rewalk = false;  // made by the walk of a group that an earlier walk marked
};

struct Model {
    std::vector<ModelCall> calls;
    Locators selected;

    // The calls the mended pass makes: the model's without the repeated walks.
    std::vector<std::string> expectedCalls() const {
        std::vector<std::string> out;
        for (const ModelCall& c : calls)
            if (!c.rewalk) out.push_back(c.text);
        return out;
    }
    int repeatedCalls() const {
        int n = 0;
        for (const ModelCall& c : calls) n += c.rewalk ? 1 : 0;
        return n;
    }
};

// The group pass as the rules define it, over the document as it is before
// the run (which it does not change). Every eligible group with a parent is
// walked, those an earlier walk marked included; their calls are flagged.
Model modelGroupPass(const Document& doc) {
    Model m;
    std::set<const Art*> marked;
    for (const Art* a : doc.preorder())
        if (a->selected()) marked.insert(a);
    auto call = [&](std::string text, bool rewalk = false) { m.calls.push_back({std::move(text), rewalk}); };

    call("GetSelectedArt");
    for (const Art* a : doc.selection()) {
        call("SetArtUserAttr " + doc.locator(*a) + " 1 0");
        marked.erase(a);
    }
    call("MdMemoryDisposeHandle");
    call("GetMatchingArt");

    auto mark = [&](const Art* a, bool rewalk) {
        call("SetArtUserAttr " + doc.locator(*a) + " 1 1", rewalk);
        marked.insert(a);
    };
    // The plug-in's walk: pre-order, climbing back up with GetArtParent.
    auto walk = [&](const Art* top, bool rewalk) {
        call("GetArtFirstChild " + doc.locator(*top), rewalk);
        const Art* art = top->children.empty() ? nullptr : top->children.front();
        int depth = 0;
        while (art) {
            mark(art, rewalk);
            call("GetArtFirstChild " + doc.locator(*art), rewalk);
            if (!art->children.empty()) {
                art = art->children.front();
                ++depth;
                continue;
            }
            const Art* next = nullptr;
            for (;;) {
                call("GetArtSibling " + doc.locator(*art), rewalk);
                next = art->nextSibling;
                if (next || depth == 0) break;
                call("GetArtParent " + doc.locator(*art), rewalk);
                art = art->parent;
                --depth;
            }
            art = next;
        }
    };

    const AIMatchingArtSpec groups{kGroupArt, 0, 0};
    const Art* lastArt = nullptr;
    for (const Art* e : doc.matching(&groups, 1)) {
        call("GetLayerOfArt " + doc.locator(*e));
        if (!e->layer) continue;  // on no layer: not eligible
        call("GetLayerEditable " + e->layer->name);
        if (!e->layer->editable) continue;
        call("GetLayerVisible " + e->layer->name);
        if (!e->layer->visible) continue;
        call("GetArtUserAttr " + doc.locator(*e) + " 6");
        if (e->userAttrs & (kArtLocked | kArtHidden)) continue;
        if (e == lastArt) continue;
        call("GetArtParent " + doc.locator(*e));
        if (!e->parent) continue;
        walk(e, marked.count(e) != 0);
        lastArt = e;
    }
    call("MdMemoryDisposeHandle");

    for (const Art* a : marked) m.selected.insert(doc.locator(*a));
    return m;
}

// The pass's calls on the document and its match lists, from the trace.
std::vector<std::string> documentCalls(const Document& doc, const std::vector<TraceEntry>& trace) {
    static const std::set<std::string> operations = {
        "GetSelectedArt",  "GetMatchingArt", "GetLayerOfArt", "GetLayerEditable", "GetLayerVisible",
        "GetArtUserAttr",  "SetArtUserAttr", "GetArtParent",  "GetArtFirstChild", "GetArtSibling",
        "MdMemoryDisposeHandle"};
    std::unordered_map<std::string, std::string> names;
    for (const Art* a : doc.preorder()) names[arg(Document::handle(a))] = doc.locator(*a);
    for (const Layer* l : doc.layers()) names[arg(Document::handle(l))] = l->name;
    std::vector<std::string> out;
    for (const TraceEntry& e : trace) {
        if (!operations.count(e.operation)) continue;
        std::string text = e.operation;
        const bool namesObject = e.operation != "GetSelectedArt" && e.operation != "GetMatchingArt" &&
                                 e.operation != "MdMemoryDisposeHandle";
        for (std::size_t i = 0; namesObject && i < e.args.size(); ++i) {
            auto it = names.find(e.args[i]);
            text += " " + (i == 0 && it != names.end() ? it->second : e.args[i]);
        }
        out.push_back(text);
    }
    return out;
}

// Where two call lists part, with a few calls of context.
std::string firstDifference(const std::vector<std::string>& made, const std::vector<std::string>& expected) {
    std::size_t i = 0;
    while (i < made.size() && i < expected.size() && made[i] == expected[i]) ++i;
    if (i == made.size() && i == expected.size()) return "";
    std::string out = "calls part at #" + std::to_string(i) + ":";
    for (std::size_t j = i < 3 ? 0 : i - 3; j < i + 3; ++j)
        out += "\n  " + (j < made.size() ? made[j] : "-") + "   |   " + (j < expected.size() ? expected[j] : "-");
    return out;
}

// Runs "Select Groups" on the document and checks calls and selection
// against the model. Returns how many calls the mend saved.
int expectLikeTheModel(std::unique_ptr<Document> doc) {
    const Model m = modelGroupPass(*doc);
    auto s = startedOn(std::move(doc));
    EXPECT_EQ(s->runFilter("Select Groups"), 0);
    EXPECT_EQ(firstDifference(documentCalls(*s->document(), s->trace().entries()), m.expectedCalls()), "");
    EXPECT_EQ(selectedIn(*s->document()), m.selected);
    expectOnlyStateHeld(*s);
    return m.repeatedCalls();
}

// outer { a, inner { b, innermost { c } }, lockedIn { d, deep { e } } }, then
// a locked group with a group inside, a hidden one, an empty one, and a group
// on a layer that cannot be edited. Selected before the run: b and the layer
// root (both cleared).
std::unique_ptr<Document> nestedFixture() {
    DocumentBuilder b;
    b.layer("Main");
    Art& outer = b.group("outer");
    b.path(outer, "a");
    Art& inner = b.group(outer, "inner");
    b.path(inner, ArtTraits("b").selected());
    Art& innermost = b.group(inner, "innermost");
    b.path(innermost, "c");
    Art& lockedIn = b.group(outer, ArtTraits("lockedIn").locked());
    b.path(lockedIn, "d");
    Art& deep = b.group(lockedIn, "deep");
    b.path(deep, "e");
    Art& lockedTop = b.group(ArtTraits("lockedTop").locked());
    Art& freed = b.group(lockedTop, "freed");  // walked as an entry of its own
    b.path(freed, "f");
    Art& hiddenTop = b.group(ArtTraits("hiddenTop").hidden());
    b.text(hiddenTop, "t");
    b.group("empty");
    b.root().userAttrs |= kArtSelected;
    b.layer("Back", /*editable=*/false);
    Art& back = b.group("back");
    b.group(back, "backInner");
    return b.build();
}

TEST(GroupPass, NestedGroupsAreWalkedOnce) {
    const int saved = expectLikeTheModel(nestedFixture());
    // inner, innermost and deep are not walked again.
    EXPECT_GT(saved, 0);
}

TEST(GroupPass, RepeatedEntriesAndEntryWithoutLayer) {
    auto doc = nestedFixture();
    doc->setRepeatEntries(ArtType::Group, 3);
    EXPECT_GT(expectLikeTheModel(std::move(doc)), 0);

    // "innermost" lies on no layer: it is passed over, its contents are marked
    // through inner.
    auto fixture = nestedFixture();
    fixture->detachFromLayer(*fixture->find("innermost"));
    expectLikeTheModel(std::move(fixture));
}

// Random documents: up to three layers (some not editable or not visible),
// groups nested up to eight deep among paths, compound paths, text and live
// object groups, some locked, hidden or selected before the run.
std::unique_ptr<Document> randomDocument(std::mt19937& rng) {
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    DocumentBuilder b;
    const int layers = 1 + static_cast<int>(rng() % 3);
    int n = 0;
    std::function<void(Art&, int)> fill = [&](Art& parent, int depth) {
        const int children = static_cast<int>(rng() % (depth < 2 ? 5 : 4));
        for (int i = 0; i < children; ++i) {
            ArtTraits t("o" + std::to_string(++n));
            t.locked(chance(10)).hidden(chance(8)).selected(chance(10));
            const int kind = static_cast<int>(rng() % 10);
            if (kind < 5 && depth < 8) {
                fill(b.group(parent, t), depth + 1);
            } else if (kind == 5) {
                Art& cp = b.compoundPath(parent, t);
                b.path(cp, "m" + std::to_string(++n));
                b.path(cp, "m" + std::to_string(++n));
            } else if (kind == 6) {
                auto live = b.pluginArt(parent, t, "r" + std::to_string(++n));
                fill(live.result, depth + 1);
            } else if (kind == 7) {
                b.text(parent, t);
            } else {
                b.path(parent, t);
            }
        }
    };
    for (int l = 0; l < layers; ++l) {
        b.layer("L" + std::to_string(l), !chance(15), !chance(15));
        fill(b.root(), 0);
    }
    auto doc = b.build();
    if (chance(20)) doc->setRepeatEntries(ArtType::Group, 2);
    if (chance(10)) {
        const AIMatchingArtSpec groups{kGroupArt, 0, 0};
        const auto all = doc->matching(&groups, 1);
        doc->detachFromLayer(*all[rng() % all.size()]);
    }
    return doc;
}

TEST(GroupPass, RandomDocumentsLikeTheModel) {
    std::mt19937 rng(20261218);
    int saved = 0;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE("document " + std::to_string(i));
        saved += expectLikeTheModel(randomDocument(rng));
        if (::testing::Test::HasFailure()) break;
    }
    EXPECT_GT(saved, 0);
}

// The first random document in which the mend saves calls; the same one
// each time.
std::unique_ptr<Document> documentWithRepeatedWalks() {
    std::mt19937 rng(7);
    for (;;) {
        auto doc = randomDocument(rng);
        if (modelGroupPass(*doc).repeatedCalls() > 0) return doc;
    }
}

// A failure at any call of the mended pass: the pass ends with the code, and
// the selection is what the calls before it made.
TEST(GroupPass, FailureAtEveryCallKeepsTheMarksBeforeIt) {
    const std::vector<std::string> calls = modelGroupPass(*documentWithRepeatedWalks()).expectedCalls();

    std::map<std::string, int> seen;  // calls of each operation so far
    for (std::size_t k = 0; k < calls.size(); ++k) {
        const std::string operation = calls[k].substr(0, calls[k].find(' '));
        const int nth = ++seen[operation];
        if (operation == "MdMemoryDisposeHandle") continue;  // its result is not used
        SCOPED_TRACE(calls[k] + " (#" + std::to_string(nth) + ")");

        // What the calls before k leave selected.
        auto d = documentWithRepeatedWalks();
        Locators expected = selectedIn(*d);
        for (std::size_t j = 0; j < k; ++j) {
            const auto& c = calls[j];
            if (c.rfind("SetArtUserAttr ", 0) != 0) continue;
            const std::string rest = c.substr(15);
            const std::string locator = rest.substr(0, rest.find(' '));
            if (rest.substr(rest.find(' ')) == " 1 1") expected.insert(locator);
            else expected.erase(locator);
        }

        auto s = startedOn(std::move(d));
        s->faults().failOperation(operation, kFail, nth);
        EXPECT_EQ(s->runFilter("Select Groups"), kFail);
        const auto made = documentCalls(*s->document(), s->trace().entries());
        ASSERT_GE(made.size(), k + 1);
        EXPECT_EQ(std::vector<std::string>(made.begin(), made.begin() + static_cast<std::ptrdiff_t>(k + 1)),
                  std::vector<std::string>(calls.begin(), calls.begin() + static_cast<std::ptrdiff_t>(k + 1)));
        EXPECT_EQ(selectedIn(*s->document()), expected);
        EXPECT_EQ(s->leftovers().memoryHandles, 0);
        if (::testing::Test::HasFailure()) break;
    }
}

// 100,000 groups nested in one another, none locked: each is an entry of
// the pass, and only the outermost is walked (walking each would make five
// billion marks).
TEST(GroupPass, HundredThousandNestedGroups) {
    constexpr int kDepth = 100000;
    DocumentBuilder b;
    Art* parent = &b.group("g0");
    for (int i = 1; i <= kDepth; ++i) parent = &b.group(*parent, "g" + std::to_string(i));
    b.path(*parent, "leaf");
    auto s = startedOn(b.build());
    s->trace().setRecording(false);

    AIErr result = -1;
    const uint64_t before = s->trace().calls();
    runOnStackOf(512 * 1024, [&] { result = s->runFilter("Select Groups"); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(selectedIn(*s->document()).size(), static_cast<std::size_t>(kDepth + 1));
    EXPECT_FALSE(s->document()->find("g0")->selected());
    // Per group: four eligibility queries, its parent, and in the one walk a
    // mark, a first child and a parent on the climb back; per request a few
    // dozen calls of the suite frame.
    EXPECT_LT(s->trace().calls() - before, static_cast<uint64_t>(10 * kDepth));
    expectOnlyStateHeld(*s);
}

}  // namespace
}  // namespace dedover::test
