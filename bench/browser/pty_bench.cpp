// What the user of a slow or remote terminal feels, against less paging the
// same index: the real program on the 32,767-entry synthetic index and less on
// that index's text dump, both in the same 80 x 25 pty. Rows: the bytes each
// navigation key writes to the terminal, the time from a key to the last byte
// of its screen, the time from start to the finished first screen, and the
// peak memory.
//
// Fair terms: less gets its own one-byte keys (j, k, space, b; its arrow keys
// echo their escape bytes into the prompt) and -z20, so a page brings twenty
// new lines as fehrest's 21-line window does (it keeps one line); both start
// on the first line of the index. fehrest gets its title pages skipped by two
// keys typed ahead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "pty_driver.h"
#include "support/scenario.h"
#include "synthetic_dir.h"

namespace fehrest::bench {
namespace {

constexpr int kStartMs = 10000;     // the most a first screen may take
constexpr int kKeyMs = 5000;        // the most a key's answer may take to begin
constexpr int kQuietMs = 60;        // a screen this long quiet is finished
constexpr int kStartQuietMs = 300;  // a start may pause longer between writes

struct Files {
    test::TempDir dir;
    std::string dump;
    std::string levelTotals;  // fehrest's cache of the index's level totals
    Files() {
        // The user's cache is the bench's own, so that the rows below decide
        // whether a start finds the level totals remembered.
        ::setenv("XDG_CACHE_HOME", dir.File("cache").c_str(), 1);
        levelTotals = dir.File("cache/fehrest/level-totals");
        WriteSyntheticDataFiles(dir, kBenchEntries);
        dump = dir.File("index.txt");
        if (!RunToFile({FEHREST_DUMP_BINARY, dir.File("MELQ01.qdn")}, dump))
            throw std::runtime_error("fehrest-dump failed");
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

// One side of a comparison: how to start it, its keys and how to quit.
struct Side {
    std::vector<std::string> argv;
    std::string typedAhead;
    std::string down, up, pageDown, pageUp, quit;
};

Side Ours() {
    return {{FEHREST_BINARY}, "  ", kKeyDown, kKeyUp, kKeyPageDown, kKeyPageUp, kKeyAltX};
}

Side Less() {
    return {{"less", "-z20", TheFiles().dump}, "", "j", "k", " ", "b", "q"};
}

PtyProgram Start(const Side& side, Output* firstScreen = nullptr) {
    PtyProgram p = Spawn(side.argv, TheFiles().dir.path(), side.typedAhead);
    Output first = Drain(p, kStartMs, kStartQuietMs);
    if (first.bytes == 0) throw std::runtime_error(side.argv[0] + " drew no first screen");
    if (firstScreen) *firstScreen = first;
    return p;
}

void End(PtyProgram& p, const Side& side) {
    int status = Quit(p, side.quit, 5000);
    if (status != 0) throw std::runtime_error(side.argv[0] + " did not quit with status 0");
}

enum class Key { kDown, kPageDown, kPageUp };

struct KeyCost {
    double bytes = 0, micros = 0;
};

// From the first screen (for PgUp: ten pages on), the mean cost of count keys.
KeyCost MeasureKey(const Side& side, Key key, int count) {
    PtyProgram p = Start(side);
    const std::string& keys = key == Key::kDown       ? side.down
                              : key == Key::kPageDown ? side.pageDown
                                                      : side.pageUp;
    if (key == Key::kPageUp)
        for (int i = 0; i < count; ++i) Press(p, side.pageDown, kKeyMs, kQuietMs);
    KeyCost cost;
    for (int i = 0; i < count; ++i) {
        Clock::time_point sent;
        Output out = Press(p, keys, kKeyMs, kQuietMs, &sent);
        cost.bytes += static_cast<double>(out.bytes);
        cost.micros += Ms(out.last - sent) * 1000.0;
    }
    End(p, side);
    cost.bytes /= count;
    cost.micros /= count;
    return cost;
}

// The row the table shows: ours beside less, in unit.
void Report(benchmark::State& state, double ours, double less, const char* unit) {
    state.counters["ours"] = ours;
    state.counters["peer"] = less;
    state.SetLabel(std::string(unit) + ";less");
}

int KeyCount(Key key) {
    return key == Key::kDown ? 20 : 10;
}

void BM_BytesPerKey(benchmark::State& state, Key key) {
    KeyCost ours, less;
    for (auto _ : state) {
        ours = MeasureKey(Ours(), key, KeyCount(key));
        less = MeasureKey(Less(), key, KeyCount(key));
    }
    Report(state, ours.bytes, less.bytes, "bytes");
}

Side PtyAlone() {
    return {{PTY_ECHO_BINARY}, "", "j", "k", " ", "b", "q"};
}

const std::string& KeyOf(const Side& side, Key key) {
    return key == Key::kDown ? side.down : key == Key::kPageDown ? side.pageDown : side.pageUp;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// Key to the last byte of its screen, as the median of many keys. The two
// programs (and the pty alone) take the keys in turn, one each, so that the
// machine's ups and downs fall on all of them alike.
void BM_KeyToScreen(benchmark::State& state, Key key) {
    constexpr int kTimedKeys = 40;
    const Side sides[] = {Ours(), Less(), PtyAlone()};
    std::vector<double> micros[3];
    for (auto _ : state) {
        PtyProgram programs[3];
        programs[0] = Start(sides[0]);
        programs[1] = Start(sides[1]);
        // The echo draws nothing at first; one key answered shows it is ready.
        programs[2] = Spawn(sides[2].argv, TheFiles().dir.path());
        if (Press(programs[2], "j", kKeyMs, kQuietMs).bytes == 0)
            throw std::runtime_error("the pty echo did not answer");
        for (int i = 0; i < kTimedKeys; ++i)
            for (int s = 0; s < 3; ++s) {
                Clock::time_point sent;
                Output out = Press(programs[s], KeyOf(sides[s], key), kKeyMs, kQuietMs, &sent);
                micros[s].push_back(Ms(out.last - sent) * 1000.0);
            }
        for (int s = 0; s < 3; ++s) End(programs[s], sides[s]);
    }
    Report(state, Median(micros[0]), Median(micros[1]), "µs");
    state.counters["pty_alone"] = Median(micros[2]);
}

// Spawn to the last byte of the first screen (for fehrest the main screen,
// its title pages skipped by the keys typed ahead).
double StartUpMs(const Side& side) {
    Output first;
    PtyProgram p = Start(side, &first);
    double ms = Ms(first.last - p.started);
    End(p, side);
    return ms;
}

// A start on an index met before finds its level totals remembered; the first
// start on an index (or on one changed since) counts them from every entry.
void BM_StartUp(benchmark::State& state, bool remembered) {
    double ours = 0, less = 0;
    int runs = 0;
    if (remembered) {
        PtyProgram first = Start(Ours());
        End(first, Ours());
    }
    for (auto _ : state) {
        if (!remembered) std::remove(TheFiles().levelTotals.c_str());
        ours += StartUpMs(Ours());
        less += StartUpMs(Less());
        ++runs;
    }
    Report(state, ours / runs, less / runs, "ms");
}

// The peak resident set after the first screen and ten pages down.
double PeakKb(const Side& side) {
    PtyProgram p = Start(side);
    for (int i = 0; i < 10; ++i) Press(p, side.pageDown, kKeyMs, kQuietMs);
    long kb = PeakRssKb(p);
    End(p, side);
    if (kb == 0) throw std::runtime_error("no VmHWM for " + side.argv[0]);
    return static_cast<double>(kb);
}

void BM_PeakMemory(benchmark::State& state) {
    double ours = 0, less = 0;
    for (auto _ : state) {
        ours = PeakKb(Ours());
        less = PeakKb(Less());
    }
    Report(state, ours, less, "KB");
}

// The bytes of the whole first screen, for reading beside the per-key rows.
void BM_FirstScreenBytes(benchmark::State& state) {
    Output ours, less;
    for (auto _ : state) {
        PtyProgram p = Start(Ours(), &ours);
        End(p, Ours());
        PtyProgram q = Start(Less(), &less);
        End(q, Less());
    }
    state.counters["fehrest_bytes"] = static_cast<double>(ours.bytes);
    state.counters["less_bytes"] = static_cast<double>(less.bytes);
}

BENCHMARK_CAPTURE(BM_BytesPerKey, Down, Key::kDown)->Name("terminal bytes per Down")->Iterations(1);
BENCHMARK_CAPTURE(BM_BytesPerKey, PgDn, Key::kPageDown)
    ->Name("terminal bytes per PgDn")
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_BytesPerKey, PgUp, Key::kPageUp)
    ->Name("terminal bytes per PgUp")
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_KeyToScreen, Down, Key::kDown)
    ->Name("Down, key to finished screen")
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_KeyToScreen, PgDn, Key::kPageDown)
    ->Name("PgDn, key to finished screen")
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_StartUp, Remembered, true)->Name("start-up to the main screen")->Iterations(5);
BENCHMARK_CAPTURE(BM_StartUp, FirstOnTheIndex, false)
    ->Name("start-up, first on an index (level totals counted)")
    ->Iterations(5);
BENCHMARK(BM_PeakMemory)->Name("peak memory after ten pages")->Iterations(1);
BENCHMARK(BM_FirstScreenBytes)->Iterations(1);

}  // namespace
}  // namespace fehrest::bench

BENCHMARK_MAIN();
