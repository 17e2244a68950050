// One navigation key as the main loop runs it: the handler, then the redraw
// from the saved main screen, on the 32,767-entry synthetic index, in the
// middle of the index and at its end. Counters give the record reads per key.
// The instruction rows count, under callgrind, everything the real program
// does for a key in a pty: handler, redraw and the terminal update.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "browser/browse_window.h"
#include "browser/index_store.h"
#include "builder.h"
#include "pty_driver.h"
#include "records/program.h"
#include "search/global_search.h"
#include "search/word_index.h"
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

// The largest index the formats allow (a word record names its entry in five
// digits), with only main titles shown: one main title every `gap` entries
// and address lines between, which the level filter hides. A filtered key
// must find the shown entries around the window without its cost growing
// with the hidden ones between them.
constexpr int kLargestIndex = 99999;

// The gapped index built, its main titles of the given text.
tools::BuildOutput BuildGapped(int gap, const std::string& mainTitle) {
    std::string source = "level\tmain\tsub\tpart\ttext\n";
    int mainNo = 0;
    for (int e = 0; e < kLargestIndex; ++e) {
        if (e % gap == 0)
            source += "*\t" + std::to_string(++mainNo) + "\t0\t0\t" + mainTitle + "\n";
        else
            source += "=\t" + std::to_string(mainNo) + "\t1\t1\tباب\n";
    }
    tools::BuildOutput out;
    tools::BuildError err;
    if (!tools::BuildFromSource(source, tools::kDefaultFanout, out, err))
        throw std::runtime_error("gapped index: " + err.message);
    return out;
}

void ShowMainTitlesOnly(Program& p) {
    p.levels.levelSet = "--*---";
    p.levels.extraSet = "--";
}

struct GappedIndex {
    test::TempDir dir;
    std::unique_ptr<Program> program;
    explicit GappedIndex(int gap) {
        test::WriteFile(dir.File("MELQ01.qdn"), BuildGapped(gap, "عنوان").index);
        program = test::ProgramOnIndex(dir.File("MELQ01.qdn"));
        ShowMainTitlesOnly(*program);
    }
};

// Each gap's built once, on first use.
template <typename Built>
Built& TheBuilt(int gap) {
    static std::map<int, std::unique_ptr<Built>> built;
    std::unique_ptr<Built>& x = built[gap];
    if (!x) x = std::make_unique<Built>(gap);
    return *x;
}

// The mean time of 200 of a key and its redraw, each from the window that
// `place` positions and a redraw draws.
template <typename Place>
double MeanKeyMicros(Program& p, void (*key)(Program&), Place place) {
    constexpr int kKeys = 200;
    double seconds = 0;
    for (int i = 0; i < kKeys; ++i) {
        place();
        DrawWindow(p);
        p.loop.keyLoop = true;
        const auto begin = std::chrono::steady_clock::now();
        key(p);
        if (!p.loop.keyLoop) DrawWindow(p);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    }
    return seconds * 1e6 / kKeys;
}

// From a window whose first line is the main title nearest `from`.
double FilteredKeyMicros(Program& p, void (*key)(Program&), std::int32_t from, int gap) {
    const std::int32_t start = std::min(from / gap * gap, kLargestIndex - 1);
    return MeanKeyMicros(p, key, [&] { SeekEntry(p, 0, start); });
}

// One row a gap: the slowest of the keys, each also a counter. Down and PgDn
// start from the top, Up and PgUp from the main title in the middle.
void BM_FilteredKeys(benchmark::State& state) {
    const int gap = static_cast<int>(state.range(0));
    Program& p = *TheBuilt<GappedIndex>(gap).program;
    struct Case {
        const char* name;
        void (*key)(Program&);
        std::int32_t from;
    };
    const Case cases[] = {{"Down", LineDown, 0},
                          {"PgDn", PageDown, 0},
                          {"Up", LineUp, kLargestIndex / 2 + 1},
                          {"PgUp", PageUp, kLargestIndex / 2 + 1},
                          {"Up_at_end", LineUp, kLargestIndex - 1},
                          {"PgUp_at_end", PageUp, kLargestIndex - 1}};
    double worst = 0;
    for (auto _ : state)
        for (const Case& c : cases) {
            const double us = FilteredKeyMicros(p, c.key, c.from, gap);
            state.counters[c.name] = us;
            worst = std::max(worst, us);
        }
    state.counters["ours"] = worst;
    state.SetLabel("µs");
}

// A main title every 1, 1,000 and 10,000 entries, and two in all.
void EveryGap(benchmark::internal::Benchmark* b) {
    b->ArgName("gap")->Arg(1)->Arg(1000)->Arg(10000)->Arg(50000);
    b->Iterations(1)->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_FilteredKeys)
    ->Name("filtered key, main titles only, 99,999 entries, slowest of Down, PgDn, Up, PgUp")
    ->Apply(EveryGap);

// The same index shape with the one word «باب» in every entry, and the
// result window of F3 on it, made with every level shown: 99,999 entries,
// a main title every `gap` of them. Then the Range box shows main titles
// alone, as a user narrows a large window after the search.
struct GappedResults {
    test::TempDir dir;
    std::unique_ptr<Program> program;
    std::int32_t entries = 0;
    explicit GappedResults(int gap) {
        const tools::BuildOutput out = BuildGapped(gap, "باب");
        test::WriteFile(dir.File(kIndexFileName), out.index);
        test::WriteFile(dir.File(kWordTreeFileName), out.tree);
        test::WriteFile(dir.File(kWordListFileName), out.list);
        std::filesystem::create_directory(dir.File("TEMP"));
        std::filesystem::current_path(dir.path());
        program = test::ProgramOnIndex(dir.File(kIndexFileName));
        OpenWordIndex(*program);
        const std::string word = out.list.substr(0, out.list.find(' '));
        program->searchLine.text = PStr<20>(std::string_view(word));
        SearchAll(*program);
        entries = program->browser.slots[1].entryCount;
        ShowMainTitlesOnly(*program);
    }
};

// The mean time of a key and its redraw in the result window, its list
// starting from the first shown entry from `from`; F6 comes from the main
// window into the result window there, the first time since the window's
// positions were made when `firstTime` says so.
double ResultKeyMicros(Program& p, void (*key)(Program&), std::int32_t from, bool firstTime) {
    return MeanKeyMicros(p, key, [&] {
        if (key == NextWindow) {
            if (p.browser.currentSlot != 0) PreviousWindow(p);
            p.browser.slots[1].firstShown = from;
            if (firstTime) p.browser.slots[1].levelPositions = LevelPositions{};
            SeekEntry(p, 0, 0);
        } else {
            if (p.browser.currentSlot != 1) NextWindow(p);
            SeekEntry(p, 1, from);
        }
    });
}

// One row a gap: the slowest of the keys, each also a counter, beside the
// same keys reading the window entry by entry (the index's level positions
// put aside), each taken in turn with ours.
void BM_FilteredResultKeys(benchmark::State& state) {
    const int gap = static_cast<int>(state.range(0));
    GappedResults& x = TheBuilt<GappedResults>(gap);
    Program& p = *x.program;
    struct Case {
        const char* name;
        void (*key)(Program&);
        std::int32_t from;
        bool firstTime;
    };
    // Entry n of the window names record n, so its main titles stand where
    // the index's do.
    const std::int32_t middle = (x.entries / 2 + 1) / gap * gap, end = (x.entries - 1) / gap * gap;
    const Case cases[] = {{"F6", NextWindow, 0, false},      {"F6_first", NextWindow, 0, true},
                          {"Down", LineDown, 0, false},      {"PgDn", PageDown, 0, false},
                          {"Up", LineUp, middle, false},     {"PgUp", PageUp, middle, false},
                          {"Up_at_end", LineUp, end, false}, {"PgUp_at_end", PageUp, end, false}};
    double worst = 0, worstWalking = 0;
    for (auto _ : state)
        for (const Case& c : cases) {
            const double us = ResultKeyMicros(p, c.key, c.from, c.firstTime);
            state.counters[c.name] = us;
            worst = std::max(worst, us);
            LevelPositions positions = std::move(p.browser.levelPositions);
            p.browser.levelPositions = LevelPositions{};
            const double walking = ResultKeyMicros(p, c.key, c.from, c.firstTime);
            state.counters[std::string(c.name) + "_entry_by_entry"] = walking;
            worstWalking = std::max(worstWalking, walking);
            p.browser.levelPositions = std::move(positions);
        }
    state.counters["ours"] = worst;
    state.counters["peer"] = worstWalking;
    state.counters["entries"] = x.entries;
    state.SetLabel("µs;entry by entry");
}

BENCHMARK(BM_FilteredResultKeys)
    ->Name(
        "filtered key in a result window, main titles only, 99,999 entries, slowest of F6, "
        "Down, PgDn, Up, PgUp")
    ->Apply(EveryGap);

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
