// Timings of the text stage of loading (decoding, the markup scan, entity
// expansion, decompression), each beside the plain load of the same drawing
// in the same run. Not a test: run build/native/bench/source_bench by hand
// with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true and
// compare the medians with Load/Plain.
#include "host/source/Gzip.h"
#include "host/mapping/SvgLoader.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace dedover::host::svg;

// About 20 MB: 100,000 paths in one layer, with prolog text of each kind.
std::string drawing(const std::string& prolog, const std::string& fill) {
    std::string body;
    for (int i = 0; i < 100000; ++i)
        body += "<path id=\"p" + std::to_string(i) +
                "\" d=\"M0 0 L10 10 L20 0 L30 10 L40 0 L50 10 L60 0 L70 10 L80 0 L90 10 L100 0 Z\" style=\"fill:" + fill +
                ";stroke:#000;stroke-width:2\"/>\n";
    return prolog + "<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"L\">\n" + body + "</g></svg>\n";
}

void load(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(loadSvgString(text, "bench.svg"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void Plain(benchmark::State& state) { load(state, drawing("", "#E6332A")); }
// Every text passes the markup scan; a comment is one more thing for it to read.
void WithAComment(benchmark::State& state) { load(state, drawing("<!-- made by hand -->\n", "#E6332A")); }
// Every path's fill through an entity: the scan and the expansion.
void WithEntities(benchmark::State& state) {
    load(state, drawing("<!DOCTYPE svg [<!ENTITY red \"#E6332A\">]>\n", "&red;"));
}
void Latin1(benchmark::State& state) {
    load(state, drawing("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n", "#E6332A"));
}
void Compressed(benchmark::State& state) { load(state, gzip(drawing("", "#E6332A"))); }

BENCHMARK(Plain)->Unit(benchmark::kMillisecond);
BENCHMARK(WithAComment)->Unit(benchmark::kMillisecond);
BENCHMARK(WithEntities)->Unit(benchmark::kMillisecond);
BENCHMARK(Latin1)->Unit(benchmark::kMillisecond);
BENCHMARK(Compressed)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
