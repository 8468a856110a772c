/*
 * Builds the sessions and documents the checks work on, and turns what a request left behind into
 * lines of text, where an empty list means no problem. A check opens a session, runs requests,
 * then asks about the document (ineligibleSelection, DocumentSnapshot) and about the host's ledger
 * (expectClean). For runs with an injected failure, excusesIn reads the host's trace to find what
 * the plug-in could not give back, and ledgerProblems subtracts that. Reading the ledger clears
 * the recorded violations, so it belongs right after the request it is to judge.
 */
#include "Probe.h"

#include "host/document/DocumentBuilder.h"
#include "host/suites/OperationNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

namespace dedover::validate {

using namespace dedover::host;

std::unique_ptr<PluginSession> openSession(const CheckContext& context) {
    auto session = std::make_unique<PluginSession>(context.modulePath);
    session->host().guardPages = true;
    // Setting the lowest bit keeps the host's seed from being zero, also after the cut to 32 bits.
    // Seeds 6 and 7 therefore both give 7.
    session->host().randomSeed = static_cast<uint32_t>(context.seed | 1);
    return session;
}

std::unique_ptr<PluginSession> openFixtureSession(const CheckContext& context) {
    auto session = openSession(context);
    session->openDocument(fixtureDocument());
    return session;
}

// The names are what locators and failure messages show, so they say why an object may or may not
// be selected. Each layer call opens the layer that the calls after it fill.
std::unique_ptr<Document> fixtureDocument() {
    DocumentBuilder b;
    b.layer("Art");
    b.path(ArtTraits("open").stroke().dash(2).selected());
    b.path(ArtTraits("closed").closed().fill());
    b.path(ArtTraits("filled-stroked").closed().fill().stroke());
    b.path(ArtTraits("guide").guide());
    b.path(ArtTraits("locked-path").closed().fill().locked());
    // Selected before the run though it may not be: a filter that only adds to the selection and
    // never clears it leaves this object selected, and ineligibleSelection reports it.
    // "on-hidden-layer" does the same for a layer.
    b.path(ArtTraits("hidden-path").stroke().hidden().selected());
    b.text("text");
    b.text(ArtTraits("locked-text").locked());
    Art& group = b.group("group");
    b.path(group, ArtTraits("in-group").fill());
    // A locked group inside an eligible one: its member may still be selected, because a container
    // further up is eligible.
    Art& inner = b.group(group, ArtTraits("inner-locked-group").locked());
    b.path(inner, ArtTraits("in-locked-group").locked());
    Art& compound = b.compoundPath("compound");
    b.path(compound, ArtTraits("member").closed().fill());
    b.path(compound, ArtTraits("locked-member").closed().locked());
    auto live = b.pluginArt("live");
    b.path(live.result, "in-live");
    b.mesh("mesh");
    b.mesh(ArtTraits("hidden-mesh").hidden());
    b.placed("placed");

    b.layer("Locked layer", /*editable=*/false);
    b.path(ArtTraits("on-locked-layer").closed().fill().stroke());
    b.text("text-on-locked-layer");
    Art& lockedLayerGroup = b.group("group-on-locked-layer");
    b.path(lockedLayerGroup, "in-group-on-locked-layer");

    b.layer("Hidden layer", /*editable=*/true, /*visible=*/false);
    b.path(ArtTraits("on-hidden-layer").fill().selected());
    b.mesh("mesh-on-hidden-layer");
    return b.build();
}

// All choices come from one generator, so a seed gives the same document again. A draw added,
// removed or moved changes everything built after it, and a seed noted from an earlier failure
// then no longer shows that failure.
std::unique_ptr<Document> randomDocument(uint64_t seed) {
    std::mt19937_64 rng(seed);
    // The draw is 0 to 99, so chance(15) holds for 0 to 14, and chance(0) never does.
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    auto traits = [&](const std::string& name) {
        ArtTraits t(name);
        t.locked(chance(15)).hidden(chance(10)).selected(chance(20));
        return t;
    };
    DocumentBuilder b;
    int counter = 0;
    // One counter for all kinds, so no two objects share a name: path-1, text-2, path-3.
    auto next = [&](const char* kind) { return std::string(kind) + "-" + std::to_string(++counter); };
    // Fills `parent` with up to `budget` objects, `depth` levels deep at most.
    std::function<void(Art&, int)> fill = [&](Art& parent, int depth) {
        const int count = 1 + static_cast<int>(rng() % 5);
        for (int i = 0; i < count; ++i) {
            // At depth 0 the draw stops at 4, which leaves out groups, compound paths and live
            // objects. That ends the recursion: from depth 3 at a layer's root, containers nest at
            // most three deep.
            switch (rng() % (depth > 0 ? 8 : 5)) {
            case 0:
            case 1: {
                ArtTraits t = traits(next("path"));
                t.closed(chance(50)).guide(chance(10));
                const int fillValue = static_cast<int>(rng() % 4);  // 0, 1, and values outside the two
                const int strokeValue = static_cast<int>(rng() % 4);
                // A draw of 3 becomes -1 for the fill and 7 for the stroke, while 2 stays 2, so
                // filters also meet style values that are neither 0 nor 1.
                t.fill(fillValue == 3 ? -1 : fillValue).stroke(strokeValue == 3 ? 7 : strokeValue);
                t.dash(static_cast<int16_t>(chance(30) ? 1 + rng() % 4 : 0));
                b.path(parent, t);
                break;
            }
            case 2: b.text(parent, traits(next("text"))); break;
            case 3: b.mesh(parent, traits(next("mesh"))); break;
            case 4: b.placed(parent, traits(next("placed"))); break;
            case 5: fill(b.group(parent, traits(next("group"))), depth - 1); break;
            case 6: {
                Art& compound = b.compoundPath(parent, traits(next("compound")));
                for (int m = 0; m < 1 + static_cast<int>(rng() % 3); ++m)
                    b.path(compound, traits(next("member")).closed(chance(70)).fill(static_cast<int32_t>(rng() % 2)));
                break;
            }
            default: {
                auto live = b.pluginArt(parent, traits(next("live")));
                fill(live.result, depth - 1);
                break;
            }
            }
        }
    };
    const int layers = 1 + static_cast<int>(rng() % 3);
    for (int l = 0; l < layers; ++l) {
        b.layer("Layer " + std::to_string(l + 1), chance(80), chance(85));
        fill(b.root(), 3);
    }
    return b.build();
}

// Keeps pointers to the art, not copies, so the document must outlive the snapshot and none of its
// objects may be removed meanwhile. The selected bit is masked out, since changing it is a
// filter's job.
DocumentSnapshot::DocumentSnapshot(const Document& document) : document(&document) {
    for (const Art* a : document.preorder()) attrs.emplace_back(a, a->userAttrs & ~kArtSelected);
}

// Compares the live attributes with the stored ones by walking the stored list, so an object added
// after the snapshot isn't noticed.
std::vector<std::string> DocumentSnapshot::changes() const {
    std::vector<std::string> out;
    for (const auto& [art, before] : attrs) {
        const int32_t now = art->userAttrs & ~kArtSelected;
        if (now != before)
            out.push_back("\"" + document->locator(*art) + "\": attributes other than selected changed from " +
                          std::to_string(before) + " to " + std::to_string(now));
    }
    return out;
}

std::vector<std::string> ineligibleSelection(const Document& document) {
    std::vector<std::string> out;
    for (const Art* a : document.preorder()) {
        if (!a->selected() || eligible(*a)) continue;
        bool insideEligible = false;
        // The walk ends below the layer's root, which has no parent and so doesn't count as a
        // container. In the fixture, "in-locked-group" passes: its own group is locked, but
        // "group" above that is eligible.
        for (const Art* up = a->parent; up && up->parent; up = up->parent)
            if (eligible(*up)) insideEligible = true;
        if (!insideEligible) {
            std::string why = a->locked() ? "it is locked" : a->hidden() ? "it is hidden" : "";
            // The layer's state replaces the object's own reason, so a locked object on a locked
            // layer is reported for its layer.
            if (a->layer && !a->layer->editable) why = "its layer is locked";
            else if (a->layer && !a->layer->visible) why = "its layer is hidden";
            out.push_back("\"" + document.locator(*a) + "\" is selected, but " + why);
        }
    }
    return out;
}

// Works in two passes over the same entries: the first finds which suites were held before the
// run, the second replays the run from there and notes each refusal with the injected code. It
// starts from what is held now, so it must be called before any request that follows `end`.
Excuses excusesIn(const PluginSession& session, std::size_t begin, std::size_t end, AIErr code) {
    Excuses out;
    std::map<std::string, int> held = session.host().holdings.suites;  // now; walked back below
    const auto& entries = session.host().trace.entries();
    end = std::min(end, entries.size());
    // The holds before the run: what is held now, less what the run changed.
    for (std::size_t i = begin; i < end; ++i) {
        const TraceEntry& e = entries[i];
        if (e.args.empty() || e.result != 0) continue;
        // The trace keeps a name in quotes, and the ledger's keys have none, so the outer two
        // characters are dropped.
        std::string name = e.args[0].size() >= 2 ? e.args[0].substr(1, e.args[0].size() - 2) : e.args[0];
        // Undoes the run: a suite held once now and acquired once in the run was held 0 times
        // before it. Only calls that answered 0 moved the count.
        if (e.operation == "AcquireSuite") --held[name];
        else if (e.operation == "ReleaseSuite") ++held[name];
    }
    bool freed = false;
    for (std::size_t i = begin; i < end; ++i) {
        const TraceEntry& e = entries[i];
        const std::string name =
            !e.args.empty() && e.args[0].size() >= 2 ? e.args[0].substr(1, e.args[0].size() - 2) : std::string();
        if (e.operation == "AcquireSuite") {
            // Only a suite not held at that moment counts, and only before any block was given to
            // FreeBlock. The value is set, not added, so several refused suites still excuse a
            // single block.
            if (e.result == 0) ++held[name];
            else if (e.result == code && held[name] <= 0 && !freed) out.blocks = 1;
        } else if (e.operation == "ReleaseSuite") {
            if (e.result == 0) --held[name];
            else if (e.result == code) ++out.suites[name];
        } else if (e.operation == "FreeBlock" && !e.args.empty() && e.args[0] != "null") {
            // Set even when the host refused to free the block. From here on a refused suite
            // excuses nothing more, as the refused block has its own excuse.
            freed = true;
            if (e.result == code) ++out.blocks;
        } else if (e.operation == "MdMemoryDisposeHandle" && e.result == code && !e.args.empty()) {
            // The trace holds the handle as hexadecimal text. Turned back into a handle, it lets
            // the host tell match lists from other memory, which the ledger counts apart.
            const auto handle = reinterpret_cast<AIMdMemoryHandle>(std::strtoull(e.args[0].c_str(), nullptr, 16));
            if (session.host().memory.isMatchList(handle)) ++out.matchLists;
            else ++out.memoryHandles;
        }
    }
    return out;
}

std::vector<std::string> ledgerProblems(PluginSession& session, const Excuses& excuses, bool withBlocks) {
    std::vector<std::string> out;
    const Holdings& h = session.host().holdings;
    for (const auto& [name, holds] : h.suites) {
        auto it = excuses.suites.find(name);
        const int allowed = it == excuses.suites.end() ? 0 : it->second;
        // Only the excess is told: three holds with one excused read as "still held 2 time(s)".
        if (holds > allowed) out.push_back("suite \"" + name + "\" still held " + std::to_string(holds - allowed) + " time(s)");
    }
    auto count = [&](int left, int allowed, const char* what) {
        if (left > allowed) out.push_back(std::to_string(left - allowed) + " " + what);
    };
    if (withBlocks) count(h.blocks, excuses.blocks, "SP block(s) not freed");
    count(h.memoryHandles, excuses.memoryHandles, "memory handle(s) not disposed");
    count(h.matchLists, excuses.matchLists, "match list(s) not disposed");
    // Icons and dialogs have no excuse, so even in a run with injected failures one left over is a
    // problem.
    count(h.icons, 0, "icon(s) not destroyed");
    count(h.dialogs, 0, "dialog(s) still open");
    for (const std::string& v : session.host().violations) out.push_back("violation: " + v);
    session.host().violations.clear();
    return out;
}

void expectClean(CheckResult& result, PluginSession& session, const std::string& when, bool withBlocks) {
    result.failEach(when, ledgerProblems(session, Excuses{}, withBlocks));
}

std::string failureThatMustSurface(const PluginSession& session, std::size_t begin, std::size_t end, AIErr code) {
    static const std::set<std::string> mayIgnore = {"ReleaseSuite", "FreeBlock", "MdMemoryDisposeHandle",
                                                    "GetIndexString", "Modal"};
    // Limits the search to the listed operations. Any other traced call may return a number that
    // happens to equal the injected code without having failed.
    static const std::set<std::string> answersCodes(suites::operationNames().begin(), suites::operationNames().end());
    const auto& entries = session.host().trace.entries();
    end = std::min(end, entries.size());
    for (std::size_t i = begin; i < end; ++i) {
        const TraceEntry& e = entries[i];
        if (e.result == code && answersCodes.count(e.operation) && !mayIgnore.count(e.operation)) return e.operation;
    }
    return {};
}

// Returns a list of its own, so a check can go on using it after a shut-down. The entries
// themselves still belong to the session.
std::vector<FilterEntry*> filtersOf(PluginSession& session) {
    std::vector<FilterEntry*> out;
    for (FilterEntry* f : session.menu().filters()) out.push_back(f);
    return out;
}

}  // namespace dedover::validate
