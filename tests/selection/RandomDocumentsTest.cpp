// Seeded random documents: random trees of layers, groups, compound paths,
// live object groups, text, meshes, placed art and paths with every flag and
// style value the host can hold, each run through the fifteen filters of the
// real plug-in and compared with the reference evaluation over the document
// model (support/ReferenceSelection.h).
//
// A failing seed is printed with the document; it replays alone with
//   DEDOVER_RANDOM_SEED=<seed> selection_test --gtest_filter='RandomDocuments.*'
// and DEDOVER_RANDOM_FIRST / DEDOVER_RANDOM_COUNT (1 and 1000 unless set; the
// sanitizer run sets 250) try other seeds.
#include "SelectionSupport.h"
#include "support/ReferenceSelection.h"
#include "support/ShippedFilters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace dedover::test {
namespace {

// splitmix64: the same numbers from a seed on every platform and library.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint64_t>(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, std::size_t N>
    T oneOf(const T (&values)[N]) { return values[below(static_cast<int>(N))]; }

private:
    uint64_t state_;
};

// Values the style record and the flags can hold, beyond the usual ones.
constexpr int32_t kPaints[] = {0, 1, 0, 1, 2, -1};
constexpr int16_t kDashes[] = {0, 0, 1, 2, 6, -1};

class RandomDocument {
public:
    explicit RandomDocument(uint64_t seed) : random_(seed) {}

    std::unique_ptr<Document> build() {
        const int layers = 1 + random_.below(4);
        for (int i = 0; i < layers; ++i) {
            b_.layer("Layer " + std::to_string(i), random_.chance(80), random_.chance(80));
            fill(b_.root(), 0);
        }
        // The test hooks: an object on no layer, repeated match list entries.
        const std::vector<Art*> all = b_.document().preorder();
        if (random_.chance(10)) {
            Art* a = all[random_.below(static_cast<int>(all.size()))];
            if (a->parent) b_.withoutLayer(*a);
        }
        if (random_.chance(15)) {
            constexpr ArtType kTypes[] = {ArtType::Path, ArtType::Group, ArtType::CompoundPath, ArtType::Text,
                                          ArtType::PluginArt, ArtType::Mesh};
            b_.repeatEntries(random_.oneOf(kTypes), 2 + random_.below(2));
        }
        return b_.build();
    }

private:
    ArtTraits flags() {
        ArtTraits t;
        t.selected(random_.chance(30)).locked(random_.chance(15)).hidden(random_.chance(15));
        return t;
    }

    ArtTraits pathTraits() {
        ArtTraits t = flags();
        t.closed(random_.chance(50)).guide(random_.chance(12));
        t.fill(random_.oneOf(kPaints)).stroke(random_.oneOf(kPaints)).dash(random_.oneOf(kDashes));
        return t;
    }

    // Up to four children of `parent`, containers filled in turn, five levels at most.
    void fill(Art& parent, int depth) {
        const int children = random_.below(depth == 0 ? 7 : 4);
        for (int i = 0; i < children && count_ < 80; ++i) {
            ++count_;
            const int kind = depth >= 5 ? random_.below(4) : random_.below(10);
            switch (kind) {
            case 0:
            case 1:
            case 2: b_.path(parent, pathTraits()); break;
            case 3: random_.chance(50) ? b_.text(parent, flags()) : b_.mesh(parent, flags()); break;
            case 4: b_.placed(parent, flags()); break;
            case 5:
            case 6: fill(b_.group(parent, flags()), depth + 1); break;
            case 7: {
                // Members are paths, now and then something else.
                Art& compound = b_.compoundPath(parent, flags());
                for (int m = random_.below(4); m > 0; --m) b_.path(compound, pathTraits());
                if (random_.chance(15)) fill(compound, depth + 1);
                break;
            }
            default: {
                // A live object group: its result group holds the copy; now
                // and then paths lie directly in the plug-in art.
                auto live = b_.pluginArt(parent, flags(), flags());
                fill(live.result, depth + 1);
                if (random_.chance(25)) b_.path(live.art, pathTraits());
                break;
            }
            }
        }
    }

    Random random_;
    DocumentBuilder b_;
    int count_ = 0;
};

// --- The reference: what each filter selects (support/ReferenceSelection.h)

// The locators of the objects selected after the filter of `slot` ran on
// doc, whatever was selected before.
Locators reference(const Document& doc, int slot) {
    struct Marks {
        const Document& doc;
        Locators out;
        bool marked(const Art& art) const { return out.count(doc.locator(art)) != 0; }
        void mark(const Art& art) { out.insert(doc.locator(art)); }
    } marks{doc, {}};
    referenceSelection(doc, slot, marks);
    return std::move(marks.out);
}

// --- Printing a failing document

void describe(const Document& doc, const Art& art, int indent, std::ostream& os) {
    os << std::string(indent * 2, ' ') << artTypeName(art.type) << " " << doc.locator(art);
    if (art.selected()) os << " selected";
    if (art.locked()) os << " locked";
    if (art.hidden()) os << " hidden";
    if (!art.layer) os << " (no layer)";
    if (art.type == ArtType::Path)
        os << (art.closed ? " closed" : " open") << (art.guide ? " guide" : "") << " fill=" << art.style().fillPaint
           << " stroke=" << art.style().strokePaint << " dash=" << art.style().stroke.dash.length;
    os << "\n";
    for (const Art* child : art.children) describe(doc, *child, indent + 1, os);
}

std::string describe(const Document& doc) {
    std::ostringstream os;
    for (const Layer* layer : doc.layers()) {
        os << "layer \"" << layer->name << "\"" << (layer->editable ? "" : " not editable")
           << (layer->visible ? "" : " not visible") << "\n";
        describe(doc, *layer->root, 1, os);
    }
    constexpr ArtType kTypes[] = {ArtType::Path, ArtType::Group, ArtType::CompoundPath, ArtType::Text,
                                  ArtType::PluginArt, ArtType::Mesh};
    for (ArtType t : kTypes)
        if (doc.repeatEntries(t) != 1)
            os << "every " << artTypeName(t) << " " << doc.repeatEntries(t) << " times in match lists\n";
    return os.str();
}

std::string listed(const Locators& locators) {
    std::string out;
    for (const std::string& l : locators) out += (out.empty() ? "" : " ") + l;
    return out.empty() ? "(none)" : out;
}

// --- The seeds

uint64_t environmentNumber(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

std::vector<uint64_t> seeds() {
    if (std::getenv("DEDOVER_RANDOM_SEED")) return {environmentNumber("DEDOVER_RANDOM_SEED", 0)};
    const uint64_t first = environmentNumber("DEDOVER_RANDOM_FIRST", 1);
    const uint64_t count = environmentNumber("DEDOVER_RANDOM_COUNT", 1000);
    std::vector<uint64_t> out;
    for (uint64_t s = first; s < first + count; ++s) out.push_back(s);
    return out;
}

TEST(RandomDocuments, EveryFilterSelectsWhatTheReferenceSelects) {
    const auto& titles = shippedTitles();
    int failures = 0;
    for (uint64_t seed : seeds()) {
        auto s = startedOn(RandomDocument(seed).build());
        const auto fresh = RandomDocument(seed).build();
        bool failed = false;
        for (int slot = 0; slot < static_cast<int>(titles.size()); ++slot) {
            const AIErr result = s->runFilter(titles[slot]);
            const Locators actual = selectedIn(*s->document());
            const Locators expected = reference(*fresh, slot);
            if (result != 0 || actual != expected) {
                failed = true;
                ADD_FAILURE() << "seed " << seed << ", \"" << titles[slot] << "\": result " << result
                              << "\n  selected: " << listed(actual) << "\n  expected: " << listed(expected);
            }
        }
        // Nothing changed but the selected bits.
        for (const Art* a : fresh->preorder()) {
            const Art* now = s->document()->find(fresh->locator(*a));
            if (!now || (now->userAttrs & ~kArtSelected) != (a->userAttrs & ~kArtSelected)) {
                failed = true;
                ADD_FAILURE() << "seed " << seed << ": " << fresh->locator(*a) << " changed in more than its selection";
            }
        }
        Leftovers held = s->leftovers();
        held.blocks -= 1;  // the state block
        if (!held.empty()) {
            failed = true;
            ADD_FAILURE() << "seed " << seed << ": the plug-in holds\n" << held.describe();
        }
        if (failed) {
            ADD_FAILURE() << "seed " << seed << ", the document:\n"
                          << describe(*fresh) << "replay: DEDOVER_RANDOM_SEED=" << seed
                          << " selection_test --gtest_filter='RandomDocuments.*'";
            if (++failures == 3) break;  // enough to go on
        }
    }
}

// The reference itself, on a document whose outcome is known by hand.
TEST(RandomDocuments, TheReferenceKnowsTheRules) {
    DocumentBuilder b;
    b.layer("Main");
    Art& g = b.group("g");
    b.path(g, ArtTraits("g/p").locked());
    auto live = b.pluginArt("live");
    b.path(live.result, ArtTraits("live/result/p").closed());
    b.path(ArtTraits("guide").guide());
    b.path(ArtTraits("dashedUnstroked").dash(2));
    b.layer("Hidden", true, false);
    b.text("hiddenLayerText");
    auto doc = b.build();

    EXPECT_EQ(reference(*doc, 12), (Locators{"g/p", "live/result/p"}));
    EXPECT_EQ(reference(*doc, 1), (Locators{"guide"}));
    EXPECT_EQ(reference(*doc, 4), Locators{});
    EXPECT_EQ(reference(*doc, 10), (Locators{"dashedUnstroked"}));
    EXPECT_EQ(reference(*doc, 0), Locators{});
    EXPECT_EQ(reference(*doc, 13), (Locators{"live"}));
}

}  // namespace
}  // namespace dedover::test
