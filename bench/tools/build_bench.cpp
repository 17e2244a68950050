// How long fehrest-build takes over the synthetic index of 32,767 entries, in
// memory (the writing of the files is left out), and the dumper's check.
#include <benchmark/benchmark.h>

#include "builder.h"
#include "dump.h"

namespace {

using namespace fehrest::tools;

const std::string& Source() {
    static const std::string source = SyntheticIndexSource(32767, 1);
    return source;
}

void BM_BuildSynthetic32767(benchmark::State& state) {
    const int fanout = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BuildOutput out;
        BuildError err;
        if (!BuildFromSource(Source(), fanout, out, err)) state.SkipWithError(err.message.c_str());
        benchmark::DoNotOptimize(out.list.data());
    }
    state.SetItemsProcessed(state.iterations() * 32767);
}
BENCHMARK(BM_BuildSynthetic32767)->Arg(24)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_GenerateSynthetic32767(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(SyntheticIndexSource(32767, 1).size());
}
BENCHMARK(BM_GenerateSynthetic32767)->Unit(benchmark::kMillisecond);

void BM_CheckSynthetic32767(benchmark::State& state) {
    BuildOutput out;
    BuildError err;
    BuildFromSource(Source(), kDefaultFanout, out, err);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckDataFiles(out.index, out.tree, out.list).size());
}
BENCHMARK(BM_CheckSynthetic32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
