// One navigation key as the main loop runs it: the handler, then the redraw
// from the saved main screen, on the 32,767-entry synthetic index, in the
// middle of the index and at its end. Counters give the record reads per key.
// The instruction rows count, under callgrind, everything the real program
// does for a key in a pty: handler, redraw and the terminal update.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "browser/browse_window.h"
#include "browser/index_store.h"
#include "pty_driver.h"
#include "records/program.h"
#include "support/scenario.h"
#include "synthetic_dir.h"

namespace fehrest {
namespace {

constexpr int kEntries = bench::kBenchEntries;

struct BenchIndex {
    test::TempDir dir;
    std::unique_ptr<Program> program;
    BenchIndex() {
        bench::WriteSyntheticDataFiles(dir, kEntries);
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

// What one key costs in CPU instructions, counted by callgrind over the main
// loop of the real program in a pty: two runs that differ only in the number
// of keys, the difference divided by it, so start-up and the first and last
// screens cancel out. Each key waits for the screen before the next is sent,
// so every key gets its own refresh.
struct KeyRun {
    std::vector<std::string> setup;  // keys before those counted, each answered
    std::string key;
};

const std::string kEscape = "\x1b";

// Only main titles shown (the Range box: sub, part titles and addresses off),
// some pages down, so each Up passes over the hidden entries before it.
KeyRun UpOverHidden() {
    KeyRun run{{kEscape, "n", "t", "[", "`", kEscape}, bench::kKeyUp};
    for (int i = 0; i < 5; ++i) run.setup.push_back(bench::kKeyPageDown);
    return run;
}

long CallgrindTotal(const std::string& file) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            return std::atol(line.c_str() + line.find(':') + 1);
    throw std::runtime_error("no total in " + file);
}

long InstructionsFor(const KeyRun& run, int keys) {
    const std::string out = TheIndex().dir.File("callgrind.out");
    bench::PtyProgram p =
        bench::Spawn({"valgrind", "--tool=callgrind", "--callgrind-out-file=" + out,
                      "--toggle-collect=*MainLoop*", FEHREST_BINARY},
                     TheIndex().dir.path(), "  ");
    // Valgrind takes seconds to start and pauses between its first writes.
    constexpr int kFirstMs = 60000, kFirstQuietMs = 1500, kKeyMs = 20000, kQuietMs = 150;
    if (bench::Drain(p, kFirstMs, kFirstQuietMs).bytes == 0)
        throw std::runtime_error("fehrest under valgrind drew nothing");
    for (const std::string& k : run.setup) bench::Press(p, k, kKeyMs, kQuietMs);
    for (int i = 0; i < keys; ++i) bench::Press(p, run.key, kKeyMs, kQuietMs);
    int status = bench::Quit(p, bench::kKeyAltX, kFirstMs);
    if (status != 0)
        throw std::runtime_error("fehrest under valgrind ended with status " +
                                 std::to_string(status));
    long total = CallgrindTotal(out);
    std::filesystem::remove(out);
    return total;
}

bool HaveValgrind() {
    return std::system("valgrind --version >/dev/null 2>&1") == 0;
}

void BM_Instructions(benchmark::State& state, KeyRun run) {
    if (!HaveValgrind()) {
        state.SkipWithError("valgrind is not installed");
        return;
    }
    constexpr int kFew = 2, kMany = 10;
    double perKey = 0;
    for (auto _ : state)
        perKey = static_cast<double>(InstructionsFor(run, kMany) - InstructionsFor(run, kFew)) /
                 (kMany - kFew);
    state.counters["ours"] = perKey;
    state.SetLabel("instructions");
}

BENCHMARK_CAPTURE(BM_Instructions, Down, KeyRun{{}, bench::kKeyDown})
    ->Name("instructions per Down")
    ->Iterations(1)
    ->Repetitions(1)  // counted, not timed: the same on every run
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Instructions, PgDn, KeyRun{{}, bench::kKeyPageDown})
    ->Name("instructions per PgDn")
    ->Iterations(1)
    ->Repetitions(1)  // counted, not timed: the same on every run
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Instructions, PgUp,
                  KeyRun{std::vector<std::string>(12, bench::kKeyPageDown), bench::kKeyPageUp})
    ->Name("instructions per PgUp")
    ->Iterations(1)
    ->Repetitions(1)  // counted, not timed: the same on every run
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Instructions, UpOverHidden, UpOverHidden())
    ->Name("instructions per Up over hidden levels")
    ->Iterations(1)
    ->Repetitions(1)  // counted, not timed: the same on every run
    ->Unit(benchmark::kMillisecond);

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
