// The host's side of the protocol without a plug-in: what the suites
// guarantee to whoever calls them.
#include "support/PluginUnderTest.h"
#include "support/SuiteRows.h"

#include "host/core/HostCall.h"
#include "host/core/HostErrors.h"
#include "host/document/DocumentBuilder.h"
#include "host/menu/FilterMenu.h"
#include "host/loader/PluginModule.h"
#include "host/suites/SuiteRegistry.h"
#include "host/suites/SuiteTables.h"

#include <gtest/gtest.h>

#include <cstring>

namespace dedover::test {
namespace {

using namespace dedover::host;

// Drives the host through the same C function tables a plug-in gets, then compares the returned
// codes with what the host recorded about itself. The fixture owns the host state, the menu and
// the open document, and the scope object makes that state the current one for the length of a
// test. A typical test builds a document, hands it to open, acquires suites through the basic
// suite and calls them with handles. Afterwards it reads the holdings, the violations and the
// trace, which are shared by all calls in a test, so the expected counts depend on the order of
// the calls before them.
class HostServicesTest : public ::testing::Test {
protected:
    HostServicesTest() : scope(host) {
        host.menu = &menu;
        // The address of the menu serves as a distinct non-null plug-in reference. The tests
        // compare or pass it but do not read through it, and AddFilter refuses any other pointer
        // offered in its place.
        host.plugin = reinterpret_cast<SPPluginRef>(&menu);
    }
    template <class Suite>
    const Suite* acquire(const char* name, int32_t version) {
        const void* suite = nullptr;
        // A function that returns a value cannot use ASSERT, so a refused acquisition is reported
        // here and the caller gets a null table, which would crash at its first call.
        EXPECT_EQ(basic->AcquireSuite(name, version, &suite), 0) << name;
        return static_cast<const Suite*>(suite);
    }
    // The fixture keeps ownership and the host gets a raw pointer, so both must change together.
    // Handles are resolved against this document, which is why a test opens it before making calls
    // about art or layers.
    void open(std::unique_ptr<Document> d) {
        doc = std::move(d);
        host.document = doc.get();
    }
    std::vector<std::string> locators(AIArtHandle** list, int32_t count) {
        std::vector<std::string> out;
        // The list is a memory handle, so one dereference gives the array and the index gives the
        // art handle. The result of the lookup is dereferenced unchecked, so the entries must
        // belong to the open document.
        for (int32_t i = 0; i < count; ++i) out.push_back(doc->locator(*doc->art((*list)[i])));
        return out;
    }

    // Declaration order matters: the scope is constructed from the host and so must come after it,
    // and it is destroyed before the host goes away.
    HostState host;
    CurrentHostScope scope;
    FilterMenu menu;
    std::unique_ptr<Document> doc;
    const SPBasicSuite* basic = suites::basicSuite();
};

TEST_F(HostServicesTest, HandsOutEverySuiteByExactNameAndVersion) {
    // Equal sizes tie the test's own table of suites to the registry, so a suite added to one of
    // them alone stops the test here.
    ASSERT_EQ(suites::suiteRegistry().size(), suiteRows().size());
    for (const SuiteRow& row : suiteRows()) {
        const void* suite = nullptr;
        EXPECT_EQ(basic->AcquireSuite(row.name, row.version, &suite), 0) << row.name;
        EXPECT_NE(suite, nullptr) << row.name;
        const suites::SuiteEntry* entry = suites::findSuite(row.name, row.version);
        EXPECT_EQ(std::memcmp(suite, entry->table, entry->size), 0) << "a copy of the suite's table";

        // Cleared first because a refusal leaves the variable as it was by default. Had the
        // earlier table pointer stayed in it, the null check below would fail although the host
        // had behaved correctly.
        suite = nullptr;
        EXPECT_EQ(basic->AcquireSuite(row.name, row.version + 1, &suite), kSuiteNotFoundErr) << row.name;
        EXPECT_EQ(suite, nullptr);
    }
    // A refusal leaves the caller's variable alone unless the host is told to clear it.
    const void* suite = &suite;
    // The name lacks its last letter while the version is right, so the name alone causes the
    // refusal. The variable points at itself beforehand, a value no table could have, which shows
    // whether the host wrote to it.
    EXPECT_EQ(basic->AcquireSuite("AI Art Suit", kAIArtSuiteVersion, &suite), kSuiteNotFoundErr);
    EXPECT_EQ(suite, &suite);
    host.clearSuiteOnRefusal = true;
    EXPECT_EQ(basic->AcquireSuite("AI Art Suit", kAIArtSuiteVersion, &suite), kSuiteNotFoundErr);
    EXPECT_EQ(suite, nullptr);
    // The loop took one hold on each suite and gave none back, and the refused requests added
    // nothing.
    EXPECT_EQ(host.holdings.suitesHeld(), static_cast<int>(suiteRows().size()));

    // Holds are counted per suite; a release needs a hold.
    acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    EXPECT_EQ(host.holdings.suites[kAIArtSuite], 2);
    // The art suite has two holds by now, one from the loop and one from the line above the count.
    // Two releases bring it to zero, and the third has nothing left to give back.
    EXPECT_EQ(basic->ReleaseSuite(kAIArtSuite, kAIArtSuiteVersion), 0);
    EXPECT_EQ(basic->ReleaseSuite(kAIArtSuite, kAIArtSuiteVersion), 0);
    EXPECT_EQ(basic->ReleaseSuite(kAIArtSuite, kAIArtSuiteVersion), kSuiteNotHeldErr);
    EXPECT_EQ(basic->ReleaseSuite(kAIArtSuite, 3), kSuiteNotFoundErr);
    // With the art suite down to zero, the other suites still have their single hold from the
    // loop. This number is written out, so it changes whenever a suite is added to the registry or
    // removed.
    EXPECT_EQ(host.holdings.suitesHeld(), 16);
    // The two are the release without a hold and the release at an unknown version. The many
    // refused acquisitions above are normal answers and are not counted as misuse.
    EXPECT_EQ(host.violations.size(), 2u);

    EXPECT_TRUE(basic->IsEqual("AI Go", "AI Go"));
    EXPECT_FALSE(basic->IsEqual("AI Go", "AI Gox"));
    EXPECT_FALSE(basic->IsEqual("AI Go", nullptr));
}

TEST_F(HostServicesTest, FaultPlanFailsOperationsByNameAndCount) {
    const void* suite = nullptr;
    // The last argument picks which acquisition fails, counted from 1: the first succeeds, the
    // second gets the code and the third succeeds again.
    host.faults.refuseSuite(kAILayerSuite, AI_FOURCC('N', 'O', 'P', 'E'), 2);
    EXPECT_EQ(basic->AcquireSuite(kAILayerSuite, kAILayerSuiteVersion, &suite), 0);
    const void* granted = suite;
    EXPECT_EQ(basic->AcquireSuite(kAILayerSuite, kAILayerSuiteVersion, &suite), AI_FOURCC('N', 'O', 'P', 'E'));
    EXPECT_EQ(suite, granted) << "left as it was";
    EXPECT_EQ(basic->AcquireSuite(kAILayerSuite, kAILayerSuiteVersion, &suite), 0);

    DocumentBuilder b;
    Art& p = b.path("p");
    open(b.build());
    const AIArtSuite* art = acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    int16_t type = 0;
    // With a count, the fault hits that one call and is then spent. Calls are counted from the
    // moment the fault is set.
    host.faults.failOperation("GetArtType", AI_FOURCC('B', 'O', 'O', 'M'), 2);
    EXPECT_EQ(art->GetArtType(Document::handle(&p), &type), 0);
    EXPECT_EQ(art->GetArtType(Document::handle(&p), &type), AI_FOURCC('B', 'O', 'O', 'M'));
    EXPECT_EQ(art->GetArtType(Document::handle(&p), &type), 0);
    // Without a count the fault stays in force, so both of the following calls fail.
    host.faults.failOperation("GetArtType", AI_FOURCC('E', 'V', 'R', 'Y'));
    EXPECT_EQ(art->GetArtType(Document::handle(&p), &type), AI_FOURCC('E', 'V', 'R', 'Y'));
    EXPECT_EQ(art->GetArtType(Document::handle(&p), &type), AI_FOURCC('E', 'V', 'R', 'Y'));

    // Every call is traced with its result, failed or not.
    const auto calls = host.trace.of("GetArtType");
    // Three calls under the counted fault and two under the lasting one make five. Index 1 is
    // therefore the second call, the one that got the first fault's code.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[1].result, AI_FOURCC('B', 'O', 'O', 'M'));
    EXPECT_EQ(calls[0].args.at(0), arg(Document::handle(&p)));
}

// Fail call N of every operation once, or from N on: the loop of the fault sweep.
TEST_F(HostServicesTest, FaultPlanFailsTheNthCallOfAnyOperation) {
    DocumentBuilder b;
    Art& p = b.path("p");
    open(b.build());
    const AIArtSuite* art = acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    const AIPathSuite* path = acquire<AIPathSuite>(kAIPathSuite, kAIPathSuiteVersion);
    int16_t type = 0;
    AIBoolean closed = 0;
    const AIErr code = AI_FOURCC('N', 'T', 'H', '!');
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "persistent" : "transient");
        // Setting the fault restarts both the call count and the failure count. Without that, the
        // second pass would begin at call 4 and its first GetArtType would not succeed.
        host.faults.failCall(2, code, persistent);
        EXPECT_EQ(art->GetArtType(Document::handle(&p), &type), 0);
        // Call 2 overall, although it is the first one to this suite: the count runs across
        // operations and suites.
        EXPECT_EQ(path->GetPathClosed(Document::handle(&p), &closed), code);
        EXPECT_EQ(art->GetArtType(Document::handle(&p), &type), persistent ? code : 0);
        // A transient fault hits call 2 alone, giving 1. A persistent one hits calls 2 and 3,
        // giving 2.
        EXPECT_EQ(host.faults.callsFailed(), persistent ? 2u : 1u);
    }
    // Call number 0 turns the fault off. The persistent fault from the last pass would otherwise
    // fail the next call as well.
    host.faults.failCall(0, 0);
    EXPECT_EQ(art->GetArtType(Document::handle(&p), &type), 0);
}

// Each acquisition gets a table of its own; once released it is poisoned, and
// a call through it is a violation naming the call, answered with the host's code.
TEST_F(HostServicesTest, ACallThroughAReleasedTableIsAViolation) {
    DocumentBuilder b;
    Art& p = b.path("p");
    open(b.build());
    const AIArtSuite* first = acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    const AIArtSuite* second = acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    EXPECT_NE(first, second);
    // A release names the suite and version but not the table, so the host has to choose which one
    // to retire. It retires the latest acquisition: the second table is poisoned while the first
    // stays usable.
    ASSERT_EQ(basic->ReleaseSuite(kAIArtSuite, kAIArtSuiteVersion), 0);
    int16_t type = 0;
    EXPECT_EQ(first->GetArtType(Document::handle(&p), &type), 0) << "the hold not given back still works";
    EXPECT_TRUE(host.violations.empty());
    EXPECT_EQ(second->GetArtType(Document::handle(&p), &type), kSuiteReleasedErr);
    ASSERT_EQ(host.violations.size(), 1u);
    EXPECT_EQ(host.violations[0], "GetArtType: called through a \"AI Art Suite\" table already released");
    EXPECT_EQ(host.trace.of("GetArtType").size(), 1u) << "a poisoned member is no host call";

    // A table the plug-in wrote into is caught when it is given back.
    auto* written = const_cast<AIArtSuite*>(first);
    // The table belongs to this acquisition alone, so overwriting a member here cannot disturb
    // another holder or the host's own table.
    written->GetArtSibling = nullptr;
    // The release still succeeds and the hold is given back. The altered member shows up as a
    // violation, not as an error code to the caller.
    ASSERT_EQ(basic->ReleaseSuite(kAIArtSuite, kAIArtSuiteVersion), 0);
    ASSERT_EQ(host.violations.size(), 2u);
    EXPECT_EQ(host.violations[1], "ReleaseSuite: the plug-in wrote into member 7 of its \"AI Art Suite\" table");
}

// A suite offered at another version only is refused like a suite the host lacks.
TEST_F(HostServicesTest, ASuiteOfferedAtAnotherVersionIsNotFound) {
    // The offered version overrides what the host would answer for this suite alone. The usual
    // version is now refused because it is not the one on offer, and the art suite below is
    // unaffected.
    host.offeredVersions[kAILayerSuite] = kAILayerSuiteVersion + 1;
    const void* suite = nullptr;
    EXPECT_EQ(basic->AcquireSuite(kAILayerSuite, kAILayerSuiteVersion, &suite), kSuiteNotFoundErr);
    EXPECT_EQ(basic->AcquireSuite(kAILayerSuite, kAILayerSuiteVersion + 1, &suite), kSuiteNotFoundErr)
        << "the host has no table of that version to hand out either";
    EXPECT_EQ(basic->AcquireSuite(kAIArtSuite, kAIArtSuiteVersion, &suite), 0);
    EXPECT_EQ(host.holdings.suitesHeld(), 1);
}

TEST_F(HostServicesTest, MemoryIsCountedAndBadDisposalIsAViolation) {
    const auto* mem = acquire<AIMdMemorySuite>(kAIMdMemorySuite, kAIMdMemorySuiteVersion);
    const auto* blocks = acquire<SPBlocksSuite>(kSPBlocksSuite, kSPBlocksSuiteVersion);

    AIMdMemoryHandle h = nullptr;
    ASSERT_EQ(mem->MdMemoryNewHandle(32, &h), 0);
    ASSERT_NE(h, nullptr);
    // Offset 31 is the last of the 32 bytes asked for, so the fill pattern reaches the end of the
    // block. Code that relies on zeroed memory meets this pattern instead.
    EXPECT_EQ(static_cast<unsigned char*>(*h)[31], HostMemory::kFreshByte) << "new memory is not cleared";
    void* block = nullptr;
    ASSERT_EQ(blocks->AllocateBlock(100, "globals", &block), 0);
    EXPECT_EQ(host.memory.blockName(block), "globals");
    EXPECT_EQ(host.holdings.memoryHandles, 1);
    EXPECT_EQ(host.holdings.blocks, 1);

    EXPECT_EQ(mem->MdMemoryDisposeHandle(h), 0);
    EXPECT_EQ(mem->MdMemoryDisposeHandle(h), kBadHandleErr) << "disposed twice";
    // The address of a local variable was never given out by the host. It must be recognised as
    // foreign without being freed.
    EXPECT_EQ(mem->MdMemoryDisposeHandle(reinterpret_cast<AIMdMemoryHandle>(&block)), kBadHandleErr);
    EXPECT_EQ(blocks->FreeBlock(block), 0);
    EXPECT_EQ(blocks->FreeBlock(block), kBadHandleErr);
    // Freeing null is allowed and does nothing, so it adds no violation. The three counted below
    // are the repeated handle disposal, the foreign handle and the repeated block free.
    EXPECT_EQ(blocks->FreeBlock(nullptr), 0);
    EXPECT_EQ(host.holdings.memoryHandles, 0);
    EXPECT_EQ(host.holdings.blocks, 0);
    EXPECT_EQ(host.violations.size(), 3u);

    // Failing allocations write null.
    host.faults.failOperation("MdMemoryNewHandle", kOutOfMemoryErr);
    host.faults.failOperation("AllocateBlock", kOutOfMemoryErr);
    // Given a non-null value on purpose, so that the null found afterwards must have been written
    // by the failing call. The block variable needs no such step, as it still has its old address
    // after being freed.
    h = reinterpret_cast<AIMdMemoryHandle>(&block);
    EXPECT_EQ(mem->MdMemoryNewHandle(32, &h), kOutOfMemoryErr);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(blocks->AllocateBlock(8, "x", &block), kOutOfMemoryErr);
    EXPECT_EQ(block, nullptr);
}

// An allocation the host itself cannot make answers kOutOfMemoryErr and
// writes null too, like one the fault plan fails. Only a 32-bit process
// surely cannot hold 4 GB; a 64-bit one might, and would have to fill it.
TEST_F(HostServicesTest, AnAllocationTheHostCannotMakeWritesNull) {
    if (sizeof(void*) > 4) GTEST_SKIP() << "a 64-bit host may well have room for 4 GB";
    const auto* mem = acquire<AIMdMemorySuite>(kAIMdMemorySuite, kAIMdMemorySuiteVersion);
    const auto* blocks = acquire<SPBlocksSuite>(kSPBlocksSuite, kSPBlocksSuiteVersion);
    int stale = 0;
    void* block = &stale;
    // The size is the largest a 32-bit count can express, one byte short of 4 GB. The output
    // starts out pointing at a local, so a null afterwards was written by the host.
    EXPECT_EQ(blocks->AllocateBlock(0xFFFFFFFFu, "huge", &block), kOutOfMemoryErr);
    EXPECT_EQ(block, nullptr);
    AIMdMemoryHandle h = reinterpret_cast<AIMdMemoryHandle>(&block);
    EXPECT_EQ(mem->MdMemoryNewHandle(0xFFFFFFFFu, &h), kOutOfMemoryErr);
    EXPECT_EQ(h, nullptr);
    EXPECT_EQ(host.holdings.blocks, 0);
    EXPECT_EQ(host.holdings.memoryHandles, 0);
}

// The document the match lists come from: root groups are groups too, the
// contents of plug-in art's result group are in it, and the order is pre-order.
TEST_F(HostServicesTest, MatchListsHoldEveryObjectInDocumentOrder) {
    DocumentBuilder b;
    b.layer("A");
    Art& g = b.group("g");
    b.path(g, ArtTraits("p1").locked());
    auto live = b.pluginArt("live");
    b.path(live.result, ArtTraits("p2").selected());
    // This layer is neither editable nor visible, yet its root group, path and text are expected
    // in the lists below. Matching looks at an object's own type and attributes, not at the state
    // of its layer.
    b.layer("B", false, false);
    b.path(ArtTraits("p3").selected().hidden());
    b.text("t");
    open(b.build());

    const auto* match = acquire<AIMatchingArtSuite>(kAIMatchingArtSuite, kAIMatchingArtSuiteVersion);
    const auto* mem = acquire<AIMdMemorySuite>(kAIMdMemorySuite, kAIMdMemorySuiteVersion);
    struct Case {
        std::vector<AIMatchingArtSpec> criteria;
        std::vector<std::string> expected;
    };
    // Each criterion is a type, a mask of attributes to look at and the values they must have.
    // Locked and hidden under the mask with value 0 means neither may be set: p1 is locked and p3
    // is hidden, which leaves p2. Several criteria are joined as alternatives, and the result
    // keeps document order, so "live" precedes "t" although text is asked for first.
    const Case cases[] = {
        {{{kGroupArt, 0, 0}}, {"layer:A", "g", "live/result", "layer:B"}},
        {{{kPathArt, 0, 0}}, {"p1", "p2", "p3"}},
        {{{kPathArt, kArtLocked | kArtHidden, 0}}, {"p2"}},
        {{{kPathArt, kArtSelected, kArtSelected}}, {"p2", "p3"}},
        {{{kTextArt, 0, 0}, {kPluginArt, 0, 0}}, {"live", "t"}},
        {{{kMeshArt, 0, 0}}, {}},
    };
    for (const Case& c : cases) {
        AIArtHandle** list = nullptr;
        int32_t count = -1;
        // The suite takes a pointer to non-const specs and the cases are const, so each call works
        // on a copy.
        auto criteria = c.criteria;
        ASSERT_EQ(match->GetMatchingArt(criteria.data(), static_cast<int16_t>(criteria.size()), &list, &count), 0);
        // Holds for the mesh case too: no match still yields a list, with a count of zero, and
        // that list has to be disposed of like the others.
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(locators(list, count), c.expected);
        // The caller owns the list and returns it through the memory suite. One left behind would
        // show in the handle count at the end of the test.
        EXPECT_EQ(mem->MdMemoryDisposeHandle(reinterpret_cast<AIMdMemoryHandle>(list)), 0);
    }

    AIArtHandle** list = nullptr;
    int32_t count = 0;
    ASSERT_EQ(match->GetSelectedArt(&list, &count), 0);
    EXPECT_EQ(locators(list, count), (std::vector<std::string>{"p2", "p3"}));
    EXPECT_EQ(mem->MdMemoryDisposeHandle(reinterpret_cast<AIMdMemoryHandle>(list)), 0);

    // Test hook: a handle twice in a row.
    doc->setRepeatEntries(ArtType::Text, 2);
    AIMatchingArtSpec text{kTextArt, 0, 0};
    ASSERT_EQ(match->GetMatchingArt(&text, 1, &list, &count), 0);
    EXPECT_EQ(locators(list, count), (std::vector<std::string>{"t", "t"}));
    EXPECT_EQ(mem->MdMemoryDisposeHandle(reinterpret_cast<AIMdMemoryHandle>(list)), 0);

    // A failing gather may still hand back a list when asked to.
    host.matchListOnFailure = true;
    // The operation reports failure and yet allocates a list, so a caller that disposes of lists
    // only on success would leak this one.
    host.faults.failOperation("GetMatchingArt", kFail);
    list = nullptr;
    EXPECT_EQ(match->GetMatchingArt(&text, 1, &list, &count), kFail);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(mem->MdMemoryDisposeHandle(reinterpret_cast<AIMdMemoryHandle>(list)), 0);

    EXPECT_EQ(host.holdings.memoryHandles, 0);
    EXPECT_TRUE(host.violations.empty());
}

TEST_F(HostServicesTest, ArtQueriesFollowTheTreeAndRefuseBadHandles) {
    DocumentBuilder b;
    b.layer("L", true, false);
    Art& cp = b.compoundPath("cp");
    Art& m1 = b.path(cp, ArtTraits("m1").closed().fill().stroke().dash(3));
    Art& m2 = b.path(cp, ArtTraits("m2").guide());
    Art& orphan = b.path("orphan");
    // Takes away the object's link to its layer, which lets the layer query below be tried on art
    // that has none.
    b.withoutLayer(orphan);
    open(b.build());
    Layer& layer = *doc->layers()[0];

    const auto* art = acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    const auto* path = acquire<AIPathSuite>(kAIPathSuite, kAIPathSuiteVersion);
    const auto* style = acquire<AIPathStyleSuite>(kAIPathStyleSuite, kAIPathStyleSuiteVersion);
    const auto* layers = acquire<AILayerSuite>(kAILayerSuite, kAILayerSuiteVersion);
    auto h = [](Art& a) { return Document::handle(&a); };

    AIArtHandle out = nullptr;
    EXPECT_EQ(art->GetArtParent(h(*layer.root), &out), 0);
    // No parent, no next sibling and no child are ordinary answers: the call succeeds and writes
    // null. An error code is kept for handles or arguments that are wrong.
    EXPECT_EQ(out, nullptr) << "a layer's root group has no parent";
    EXPECT_EQ(art->GetArtFirstChild(h(cp), &out), 0);
    EXPECT_EQ(out, h(m1));
    EXPECT_EQ(art->GetArtSibling(h(m1), &out), 0);
    EXPECT_EQ(out, h(m2));
    EXPECT_EQ(art->GetArtSibling(h(m2), &out), 0);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(art->GetArtFirstChild(h(m2), &out), 0);
    EXPECT_EQ(out, nullptr);

    AILayerHandle l = nullptr;
    EXPECT_EQ(art->GetLayerOfArt(h(m1), &l), 0);
    EXPECT_EQ(l, Document::handle(&layer));
    EXPECT_EQ(art->GetLayerOfArt(h(orphan), &l), 0);
    // The variable had the layer's handle from the call before, so null here shows that the host
    // wrote the answer and did not merely return success.
    EXPECT_EQ(l, nullptr);
    AIBoolean flag = -1;
    EXPECT_EQ(layers->GetLayerEditable(Document::handle(&layer), &flag), 0);
    EXPECT_EQ(flag, kAITrue);
    EXPECT_EQ(layers->GetLayerVisible(Document::handle(&layer), &flag), 0);
    EXPECT_EQ(flag, kAIFalse);

    EXPECT_EQ(path->GetPathClosed(h(m1), &flag), 0);
    EXPECT_EQ(flag, kAITrue);
    EXPECT_EQ(path->GetPathGuide(h(m2), &flag), 0);
    EXPECT_EQ(flag, kAITrue);
    AIPathStyle s{};
    EXPECT_EQ(style->GetPathStyle(h(m1), &s), 0);
    EXPECT_EQ(s.fillPaint, 1);
    EXPECT_EQ(s.strokePaint, 1);
    EXPECT_EQ(s.stroke.dash.length, 3);

    int32_t attrs = -1;
    // The mask comes first and the values second. Locked is among the values but not under the
    // mask, so it is ignored, and reading back three bits finds selected alone.
    EXPECT_EQ(art->SetArtUserAttr(h(m1), kArtSelected, kArtSelected | kArtLocked), 0);
    EXPECT_EQ(art->GetArtUserAttr(h(m1), kArtSelected | kArtLocked | kArtHidden, &attrs), 0);
    EXPECT_EQ(attrs, kArtSelected) << "only the bits under the mask change";
    EXPECT_EQ(art->SetArtUserAttr(h(m1), kArtSelected, 0), 0);
    EXPECT_FALSE(m1.selected());

    // Null, foreign and wrong-type handles get a code, never a crash.
    int16_t type = 0;
    EXPECT_EQ(art->GetArtType(nullptr, &type), kBadHandleErr);
    EXPECT_EQ(art->GetArtType(reinterpret_cast<AIArtHandle>(&type), &type), kBadHandleErr);
    EXPECT_EQ(art->GetArtType(h(m1), nullptr), kBadParameterErr);
    EXPECT_EQ(layers->GetLayerVisible(reinterpret_cast<AILayerHandle>(&m1), &flag), kBadHandleErr);
    // The handle is valid and of the right kind, but it names a compound path, so the refusal has
    // a code of its own, apart from the one for bad handles.
    EXPECT_EQ(path->GetPathClosed(h(cp), &flag), kWrongArtTypeErr);
    // One for each refusal above: the null handle, the foreign handle, the missing output pointer,
    // the art address passed as a layer and the wrong art type.
    EXPECT_EQ(host.violations.size(), 5u);

    host.document = nullptr;
    EXPECT_EQ(art->GetArtType(h(m1), &type), kNoDocumentErr);
    // The same pointer gave kBadHandleErr while a document was open. The check for a document
    // therefore comes before the check of the handle.
    EXPECT_EQ(layers->GetLayerVisible(reinterpret_cast<AILayerHandle>(&m1), &flag), kNoDocumentErr);
    EXPECT_EQ(host.violations.size(), 5u) << "no document open is the host's state, no misuse of the plug-in's";
}

// A handle names one object of one document: the same slot of another live
// document, of a closed one, or of the other kind (layer for art and art for
// layer) is refused, however alike the documents are.
TEST_F(HostServicesTest, HandlesOfOtherDocumentsAndKindsAreRefused) {
    const auto* art = acquire<AIArtSuite>(kAIArtSuite, kAIArtSuiteVersion);
    const auto* layers = acquire<AILayerSuite>(kAILayerSuite, kAILayerSuiteVersion);
    auto twin = [] {
        DocumentBuilder b;
        b.layer("L");
        b.path("p");
        return b.build();
    };
    // Kept alive to the end of the test, so that its path is refused for belonging to another
    // document and not for being gone.
    auto other = twin();
    const AIArtHandle otherPath = Document::handle(other->find("p"));
    open(twin());
    const AIArtHandle path = Document::handle(doc->find("p"));
    const AILayerHandle layer = Document::handle(doc->layers()[0]);
    AIArtHandle closedPath = nullptr;
    {
        // This document is destroyed at the end of the block, and its handle is kept on purpose to
        // be tried afterwards.
        auto closed = twin();
        closedPath = Document::handle(closed->find("p"));
    }
    const std::size_t before = host.violations.size();

    int16_t type = 0;
    AIBoolean flag = 0;
    EXPECT_EQ(art->GetArtType(path, &type), 0);
    EXPECT_EQ(type, kPathArt);
    EXPECT_NE(otherPath, path);
    EXPECT_EQ(art->GetArtType(otherPath, &type), kBadHandleErr) << "another live document's";
    EXPECT_EQ(art->GetArtType(closedPath, &type), kBadHandleErr) << "a closed document's";
    EXPECT_EQ(art->GetArtType(reinterpret_cast<AIArtHandle>(layer), &type), kBadHandleErr) << "a layer";
    EXPECT_EQ(layers->GetLayerVisible(reinterpret_cast<AILayerHandle>(path), &flag), kBadHandleErr) << "art";
    // One slot past the last object.
    const auto past = reinterpret_cast<AIArtHandle>(reinterpret_cast<uintptr_t>(path) + 1);
    EXPECT_EQ(art->GetArtType(past, &type), kBadHandleErr);
    EXPECT_EQ(host.violations.size() - before, 5u);
    EXPECT_EQ(layers->GetLayerVisible(layer, &flag), 0);
    EXPECT_TRUE(flag);
}

TEST_F(HostServicesTest, FiltersGoUnderTheirCategoryAndEnableWithADocument) {
    const auto* filters = acquire<AIFilterSuite>(kAIFilterSuite, kAIFilterSuiteVersion);
    const auto* menus = acquire<AIMenuSuite>(kAIMenuSuite, kAIMenuSuiteVersion);
    // The first byte is the length: 6 for "Select", and hexadecimal 0D, which is 13, for "Select
    // Guides". The host must drop that byte from titles and categories, while the filter's name
    // below is kept with it, exactly as passed.
    unsigned char category[] = "\x06Select";
    unsigned char titleA[] = "\x0DSelect Guides";
    unsigned char titleB[] = "\x00";
    const char nameA[] = "\x0DSelect Guides";

    AIFilterHandle fa = nullptr, fb = nullptr;
    PlatformAddFilterData a{category, titleA}, bData{category, titleB};
    ASSERT_EQ(filters->AddFilter(host.plugin, nameA, &a, 0, &fa), 0);
    ASSERT_EQ(filters->AddFilter(host.plugin, "", &bData, 0, &fb), 0);
    // The reference is not the one the host gave its plug-in, so the filter is refused and the
    // menu still has two afterwards.
    EXPECT_EQ(filters->AddFilter(reinterpret_cast<SPPluginRef>(&a), nameA, &a, 0, &fb), kBadHandleErr);
    ASSERT_EQ(menu.filters().size(), 2u);
    EXPECT_EQ(menu.filters()[0]->title, "Select Guides");
    EXPECT_EQ(menu.filters()[0]->name, nameA);
    EXPECT_EQ(menu.filters()[1]->title, "");
    // Both filters name the same category, so the second joins the group that the first one
    // created.
    ASSERT_EQ(menu.groups().size(), 1u);
    EXPECT_EQ(menu.groups()[0]->name, "Select");
    EXPECT_EQ(menu.groups()[0]->items.size(), 2u);

    AIMenuItemHandle item = nullptr;
    AIMenuGroup group = nullptr;
    // The way from a filter to its group goes through the menu item: the filter gives the item,
    // and the item gives the group.
    ASSERT_EQ(filters->GetFilterMenuItem(fa, &item), 0);
    ASSERT_EQ(menus->GetItemMenuGroup(item, &group), 0);
    EXPECT_EQ(group, FilterMenu::handle(menu.groups()[0]));
    EXPECT_EQ(menus->SetMenuGroupOptions(group, 0), 0);
    EXPECT_EQ(menu.groups()[0]->optionUpdates, 1);

    const MenuItem& mi = *menu.filters()[0]->item;
    EXPECT_TRUE(FilterMenu::isEnabled(mi, {false})) << "no automatic updating: always enabled";
    // The condition stands in the second-to-last argument, where it must hold for the item to be
    // enabled.
    ASSERT_EQ(menus->UpdateMenuItemAutomatically(item, kAutoEnableMenuItemAction, 0, 0, 0, 0, kIfOpenDocument, 0), 0);
    EXPECT_TRUE(FilterMenu::isEnabled(mi, {true}));
    EXPECT_FALSE(FilterMenu::isEnabled(mi, {false}));
    // The same condition in the last argument works the other way round and disables the item
    // while it holds. The new rule replaces the old one: were both in force, the item could not be
    // enabled without a document.
    ASSERT_EQ(menus->UpdateMenuItemAutomatically(item, kAutoEnableMenuItemAction, 0, 0, 0, 0, 0, kIfOpenDocument), 0);
    EXPECT_FALSE(FilterMenu::isEnabled(mi, {true}));
    EXPECT_TRUE(FilterMenu::isEnabled(mi, {false}));

    EXPECT_EQ(filters->GetFilterMenuItem(nullptr, &item), kBadHandleErr);
    EXPECT_EQ(menus->GetItemMenuGroup(reinterpret_cast<AIMenuItemHandle>(&a), &group), kBadHandleErr);
    EXPECT_EQ(menus->SetMenuGroupOptions(nullptr, 0), kBadHandleErr);
}

TEST(PluginModuleTest, LoadFailureNamesTheFile) {
    try {
        // The constructor must throw. If it returns, the next line fails the test, and an
        // exception of a type not caught below fails it too.
        PluginModule module("/nonexistent/Dedover.so");
        FAIL() << "loaded a module that does not exist";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/Dedover.so"), std::string::npos) << e.what();
    }
    // A failed load must leave nothing behind that makes the file count as loaded.
    EXPECT_FALSE(PluginModule::isResident("/nonexistent/Dedover.so"));
}

}  // namespace
}  // namespace dedover::test
