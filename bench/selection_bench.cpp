// The selection passes on SVG drawings, each beside the host's direct
// evaluation of the same rule (DirectSelection), and the plug-in's start-up
// and an unload/reload pair. bench/run.py (`make bench`) generates the
// drawings and runs this with them; by hand:
//
//   build/native/bench/selection_bench DRAWING.svg... [--benchmark_...]
//
// For each drawing and filter, select/<file>/<title> (<file> is the
// drawing's name without ".svg") runs, in each iteration, side by side:
//   the pass     "AI Go" on the real plug-in module through the emulated
//                host (trace off, no faults planned): the benchmark's time
//   the direct   the host's evaluation of the rule, no suite call: the
//   evaluation   counter directSeconds; ratio is pass / direct
// each from an empty selection. Other counters: objects (art objects of the
// document), selected, hostCalls and callsPerObject. Then "startup" and
// "unload+reload", on a module no other session holds.
//
// The plug-in's globals are the module's, one set per process: one session
// at a time is started. A drawing is loaded (and checked: the direct
// evaluation must select what the plug-in selects) when its first benchmark
// runs, and let go when the next drawing's does.
#include "DirectSelection.h"

#include "HostInterface.h"
#include "host/session/PluginLocation.h"
#include "host/session/PluginSession.h"
#include "host/mapping/SvgLoader.h"
#include "support/ShippedFilters.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace dedover::host;
using dedover::bench::DirectSelection;

std::string modulePath() { return locatePluginModule(DEDOVER_PLUGIN_PATH); }

// One host with the plug-in started on one drawing, shared by every run.
struct Drawing {
    PluginSession session{modulePath()};
    std::vector<Art*> objects;

    explicit Drawing(const std::string& path) {
        svg::SvgDocument loaded = svg::loadSvg(path);
        session.openDocument(std::move(loaded.document));
        objects = session.document()->preorder();
        // A run makes millions of calls: only count them.
        session.trace().setRecording(false);
        if (session.startup() != 0) throw std::runtime_error("start-up failed");
    }

    void clearSelection() {
        for (Art* a : objects) a->userAttrs &= ~kArtSelected;
    }
    std::size_t selected() { return session.document()->selection().size(); }
};

long long fileSize(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) throw std::runtime_error("cannot read " + path);
    std::fseek(f, 0, SEEK_END);
    const long long size = std::ftell(f);
    std::fclose(f);
    return size;
}

// Repeats that keep a measurement of a small drawing above a few milliseconds.
int64_t iterationsFor(std::size_t objects) {
    if (objects <= 20000) return 20;
    if (objects <= 200000) return 4;
    return 1;
}

void setCounters(benchmark::State& state, const Drawing& d, std::size_t selected, uint64_t calls) {
    state.counters["objects"] = static_cast<double>(d.objects.size());
    state.counters["selected"] = static_cast<double>(selected);
    state.counters["hostCalls"] = static_cast<double>(calls);
    state.counters["callsPerObject"] = static_cast<double>(calls) / static_cast<double>(d.objects.size());
}

// The direct evaluation must select what the plug-in does, or the ratio means nothing.
void checkAgreement(Drawing& d, int slot, const std::string& title) {
    d.clearSelection();
    if (d.session.runFilter(*d.session.menu().filters().at(static_cast<std::size_t>(slot))) != 0)
        throw std::runtime_error(title + ": the filter failed");
    const std::vector<Art*> byPlugin = d.session.document()->selection();
    d.clearSelection();
    DirectSelection(*d.session.document()).run(slot);
    if (d.session.document()->selection() != byPlugin)
        throw std::runtime_error(title + ": the direct evaluation selects other objects than the plug-in");
    d.clearSelection();
}

// The drawing now loaded, if any.
std::unique_ptr<Drawing>& loaded() {
    static std::unique_ptr<Drawing> drawing;
    return drawing;
}
std::string& loadedPath() {
    static std::string path;
    return path;
}

void letGo() {
    if (loaded()) loaded()->session.shutdown();
    loaded().reset();
    loadedPath().clear();
}

// The drawing at path, loaded and checked on first use; null when it cannot
// be (the benchmark is skipped with the reason, and so are the drawing's others).
Drawing* drawing(benchmark::State& state, const std::string& path) {
    static std::string failure;
    if (loadedPath() != path) {
        letGo();
        loadedPath() = path;
        failure.clear();
        std::fprintf(stderr, "selection_bench: loading %s\n", path.c_str());
        try {
            loaded() = std::make_unique<Drawing>(path);
            const std::vector<std::string>& titles = dedover::test::shippedTitles();
            for (int slot = 0; slot < static_cast<int>(titles.size()); ++slot)
                checkAgreement(*loaded(), slot, titles[slot]);
        } catch (const std::exception& e) {
            failure = e.what();
            std::fprintf(stderr, "selection_bench: %s\n", failure.c_str());
            loaded().reset();
        }
    }
    if (!loaded()) state.SkipWithError(failure.c_str());
    return loaded().get();
}

// Each iteration runs the pass and then the direct evaluation, each from an
// empty selection; the benchmark's time is the pass's (manual time), the
// counter directSeconds the direct evaluation's, and ratio the one over the
// other in this repetition.
void runSideBySide(benchmark::State& state, const std::string& file, int slot) {
    Drawing* drawn = drawing(state, file);
    if (!drawn) return;
    Drawing& d = *drawn;
    FilterEntry& filter = *d.session.menu().filters().at(static_cast<std::size_t>(slot));
    DirectSelection direct(*d.session.document());
    using Clock = std::chrono::steady_clock;
    uint64_t calls = 0;
    double passTotal = 0, directTotal = 0;
    for (auto _ : state) {
        d.clearSelection();
        const uint64_t before = d.session.trace().calls();
        const auto t0 = Clock::now();
        const AIErr result = d.session.runFilter(filter);
        const auto t1 = Clock::now();
        calls = d.session.trace().calls() - before;
        if (result != 0) state.SkipWithError(("the filter answered " + std::to_string(result)).c_str());
        d.clearSelection();
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(direct.run(slot));
        const auto t3 = Clock::now();
        const double pass = std::chrono::duration<double>(t1 - t0).count();
        passTotal += pass;
        directTotal += std::chrono::duration<double>(t3 - t2).count();
        state.SetIterationTime(pass);
    }
    setCounters(state, d, d.selected(), calls);
    state.counters["directSeconds"] = benchmark::Counter(directTotal, benchmark::Counter::kAvgIterations);
    state.counters["ratio"] = directTotal > 0 ? passTotal / directTotal : 0;
}

// "Startup" (the fifteen filters registered) on a freshly loaded module,
// then an unload/reload pair with a real unload of the module.
void runStartup(benchmark::State& state) {
    letGo();
    uint64_t calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto session = std::make_unique<PluginSession>(modulePath());
        session->trace().setRecording(false);
        state.ResumeTiming();
        if (session->startup() != 0) state.SkipWithError("start-up failed");
        state.PauseTiming();
        calls = session->trace().calls();
        session->shutdown();
        session.reset();
        state.ResumeTiming();
    }
    state.counters["hostCalls"] = static_cast<double>(calls);
}

void runUnloadReload(benchmark::State& state) {
    letGo();
    PluginSession session(modulePath());
    session.trace().setRecording(false);
    if (session.startup() != 0) throw std::runtime_error("start-up failed");
    for (auto _ : state) {
        if (session.unload() != 0 || session.reload() != 0) state.SkipWithError("unload/reload failed");
    }
    session.shutdown();
}

std::string stem(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".svg") == 0) name.resize(name.size() - 4);
    return name;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> benchmarkArgs{argv[0]};
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) == 0) benchmarkArgs.push_back(argv[i]);
        else files.emplace_back(argv[i]);
    }
    int benchmarkArgc = static_cast<int>(benchmarkArgs.size());
    benchmark::Initialize(&benchmarkArgc, benchmarkArgs.data());

    const std::vector<std::string>& titles = dedover::test::shippedTitles();
    for (const std::string& file : files) {
        const std::string name = stem(file);
        for (int slot = 0; slot < static_cast<int>(titles.size()); ++slot) {
            // The repeats are chosen from the file's size: some 45 bytes an object.
            const int64_t n = iterationsFor(static_cast<std::size_t>(fileSize(file) / 45));
            benchmark::RegisterBenchmark(("select/" + name + "/" + titles[slot]).c_str(),
                                         [=](benchmark::State& s) { runSideBySide(s, file, slot); })
                ->Unit(benchmark::kMillisecond)
                ->UseManualTime()
                ->Iterations(n);
        }
    }
    benchmark::RegisterBenchmark("startup", runStartup)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(50);
    benchmark::RegisterBenchmark("unload+reload", runUnloadReload)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Iterations(200);

    try {
        benchmark::RunSpecifiedBenchmarks();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "selection_bench: %s\n", e.what());
        return 1;
    }
    letGo();
    benchmark::Shutdown();
    return 0;
}
