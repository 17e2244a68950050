// One navigation key as the main loop runs it: the handler, then the redraw
// from the saved main screen, on the 32,767-entry synthetic index, in the
// middle of the index and at its end. Counters give the record reads per key.
#include <benchmark/benchmark.h>

#include <stdexcept>

#include "app/program.h"
#include "browser/browse_window.h"
#include "builder.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

constexpr int kEntries = 32767;

struct BenchIndex {
    test::TempDir dir;
    std::unique_ptr<Program> program;
    BenchIndex() {
        tools::BuildOutput out;
        tools::BuildError err;
        if (!tools::BuildFromSource(tools::SyntheticIndexSource(kEntries), tools::kDefaultFanout,
                                    out, err))
            throw std::runtime_error("synthetic index: " + err.message);
        test::WriteFile(dir.File("MELQ01.qdn"), out.index);
        program = test::ProgramOnIndex(dir.File("MELQ01.qdn"));
        if (program->browser.slots[0].entryCount != kEntries)
            throw std::runtime_error("synthetic index of the wrong size");
    }
};

BenchIndex& TheIndex() {
    static BenchIndex index;
    return index;
}

enum Where { kMiddle, kEnd };

// The first line a key starts from: the middle of the index, or at the end the
// last entry alone for the keys that move down (so they meet the end) and the
// last full page for the keys that move up.
std::int32_t StartEntry(Where where, bool movesDown) {
    if (where == kMiddle) return kEntries / 2;
    return movesDown ? kEntries - 1 : kEntries - 21;
}

void RunKey(benchmark::State& state, void (*key)(Program&), Where where, bool movesDown) {
    Program& p = *TheIndex().program;
    const std::int32_t start = StartEntry(where, movesDown);
    long reads = 0, keys = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SeekEntry(p, 0, start);
        DrawWindow(p);
        p.loop.keyLoop = true;
        long before = FileLayer().reads;
        state.ResumeTiming();

        key(p);
        if (!p.loop.keyLoop) DrawWindow(p);

        state.PauseTiming();
        reads += FileLayer().reads - before;
        ++keys;
        state.ResumeTiming();
    }
    state.counters["reads/key"] = static_cast<double>(reads) / static_cast<double>(keys);
}

void BM_PageDown(benchmark::State& s, Where w) {
    RunKey(s, PageDown, w, true);
}
void BM_LineDown(benchmark::State& s, Where w) {
    RunKey(s, LineDown, w, true);
}
void BM_LineUp(benchmark::State& s, Where w) {
    RunKey(s, LineUp, w, false);
}
void BM_PageUp(benchmark::State& s, Where w) {
    RunKey(s, PageUp, w, false);
}

// The redraw alone, for comparison with the keys.
void BM_RedrawOnly(benchmark::State& state) {
    Program& p = *TheIndex().program;
    for (auto _ : state) {
        SeekEntry(p, 0, kEntries / 2);
        DrawWindow(p);
    }
}

BENCHMARK_CAPTURE(BM_PageDown, middle, kMiddle);
BENCHMARK_CAPTURE(BM_PageDown, end, kEnd);
BENCHMARK_CAPTURE(BM_LineDown, middle, kMiddle);
BENCHMARK_CAPTURE(BM_LineDown, end, kEnd);
BENCHMARK_CAPTURE(BM_LineUp, middle, kMiddle);
BENCHMARK_CAPTURE(BM_LineUp, end, kEnd);
BENCHMARK_CAPTURE(BM_PageUp, middle, kMiddle);
BENCHMARK_CAPTURE(BM_PageUp, end, kEnd);
BENCHMARK(BM_RedrawOnly);

}  // namespace
}  // namespace fehrest

BENCHMARK_MAIN();
