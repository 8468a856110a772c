// Wall time of each of the fifteen filters on a document of 1,000,000 paths,
// run through the emulated host exactly as the tests run them ("AI Go" on the
// real plug-in module; every host call goes through the fault plan and the
// trace). Each run starts from an empty selection; "Deselect everything" is
// the mesh filter run when every object of the document is selected, so
// that it first has to clear some 1,005,000 objects.
//
//   build/native/bench/selection_bench
//
// The document: 1,000 groups in one layer, each with 900 paths of mixed
// style (one in 50 a guide) and 25 compound paths of 4 member paths; beside
// them 1,000 text objects, 1,000 gradient meshes and 1,000 live object groups.
#include "HostInterface.h"
#include "host/document/DocumentBuilder.h"
#include "host/session/PluginLocation.h"
#include "host/session/PluginSession.h"
#include "support/ShippedFilters.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace dedover::host;

constexpr int kGroups = 1000;
constexpr int kPathsPerGroup = 900;
constexpr int kCompoundsPerGroup = 25;
constexpr int kMembersPerCompound = 4;
constexpr int kOthers = 1000;  // text objects, meshes, live object groups each

std::unique_ptr<Document> millionPaths() {
    DocumentBuilder b;
    b.layer("Layer 1");
    int n = 0;
    for (int g = 0; g < kGroups; ++g) {
        Art& group = b.group();
        for (int p = 0; p < kPathsPerGroup; ++p, ++n) {
            ArtTraits traits;
            traits.closed(n % 2 == 0).fill(n % 3 == 0 ? 1 : 0).stroke(n % 5 == 0 ? 0 : 1).dash(n % 7 == 0 ? 2 : 0);
            if (n % 50 == 0) traits.guide();
            b.path(group, traits);
        }
        for (int c = 0; c < kCompoundsPerGroup; ++c) {
            Art& compound = b.compoundPath(group);
            for (int m = 0; m < kMembersPerCompound; ++m, ++n) b.path(compound, ArtTraits().closed().fill());
        }
    }
    for (int i = 0; i < kOthers; ++i) {
        b.text();
        b.mesh();
        b.pluginArt();
    }
    return b.build();
}

// One host with the plug-in started on the document, shared by every run.
struct Bench {
    PluginSession session{locatePluginModule(DEDOVER_PLUGIN_PATH)};
    std::vector<Art*> objects;

    Bench() {
        session.openDocument(millionPaths());
        objects = session.document()->preorder();
        // The trace would hold some ten million entries per run: only count.
        session.trace().setRecording(false);
        if (session.startup() != 0) throw std::runtime_error("start-up failed");
    }

    void setSelection(bool selected) {
        for (Art* a : objects) a->userAttrs = selected ? (a->userAttrs | kArtSelected) : (a->userAttrs & ~kArtSelected);
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

void runFilter(benchmark::State& state, int slot, bool startSelected) {
    Bench& b = bench();
    FilterEntry& filter = *b.session.menu().filters().at(static_cast<std::size_t>(slot));
    int64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.setSelection(startSelected);
        const uint64_t before = b.session.trace().calls();
        state.ResumeTiming();
        const AIErr result = b.session.runFilter(filter);
        state.PauseTiming();
        calls = static_cast<int64_t>(b.session.trace().calls() - before);
        if (result != 0) state.SkipWithError(("the filter answered " + std::to_string(result)).c_str());
        state.ResumeTiming();
    }
    state.counters["selected"] = static_cast<double>(b.session.document()->selection().size());
    state.counters["hostCalls"] = static_cast<double>(calls);
}

void registerRun(const std::string& name, int slot, bool startSelected) {
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) { runFilter(s, slot, startSelected); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
}

const bool kRegistered = [] {
    const std::vector<std::string>& titles = dedover::test::shippedTitles();
    const int filters = static_cast<int>(titles.size());
    for (int slot = 0; slot < filters; ++slot) registerRun(titles[slot], slot, false);
    // The mesh filter is the last of the menu.
    registerRun("Deselect everything, then " + titles.back(), filters - 1, true);
    return true;
}();

}  // namespace

BENCHMARK_MAIN();
