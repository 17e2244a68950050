// F3 as the user meets it: the real program in an 80 x 25 pty on the
// 32,767- and the 99,999-entry synthetic index, the commonest word typed with
// Latin keys, from the F3 key to the last byte of the result window's first
// screen. Beside it FTS5's bare hit list for the same prefix, in process, plus
// the pty's own round trip (the echo program answering a key): what any
// program that showed a list would pay at the least.
//
// Each round closes the window again with F10 (untimed), so every F3 makes the
// first result window anew; fehrest, the echo and FTS5 take the rounds in
// turn, one each, so that the machine's ups and downs fall on all alike.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "bench/browser/pty_driver.h"
#include "bench_index.h"
#include "platform/layout_keys.h"
#include "support/scenario.h"

namespace fehrest::bench {
namespace {

constexpr int kStartMs = 10000, kStartQuietMs = 300;
constexpr int kKeyMs = 5000, kQuietMs = 60;
const std::string kKeyF3 = "\x1bOR";
const std::string kKeyF10 = "\x1b[21~";
// The commonest word of the synthetic index: every address line holds it.
const std::u32string kWord = U"باب";

struct SyntheticIndex {
    test::TempDir dir;
    int entries = 0;
    std::string word;  // kWord as the word list holds it
    long records = 0;  // word records that begin with it
    sqlite3* fts = nullptr;
};

// Built on first use, with a user cache of its own so that no start counts
// the level totals of an index met before elsewhere.
SyntheticIndex& IndexOf(int entries) {
    static std::map<int, std::unique_ptr<SyntheticIndex>> built;
    std::unique_ptr<SyntheticIndex>& x = built[entries];
    if (x) return *x;
    x = std::make_unique<SyntheticIndex>();
    const tools::BuildOutput out = Built(tools::SyntheticIndexSource(entries, 1));
    PlaceDataFiles(x->dir.path(), out);
    const std::vector<ListWord> words = ParseWordList(out.list);
    x->entries = out.entries;
    x->word = MostFrequentWord(words);
    const tools::BuildOutput alone = Built("level\tmain\tsub\tpart\ttext\n*\t1\t0\t0\tباب\n");
    if (ParseWordList(alone.list).at(0).word != x->word)
        throw std::runtime_error("the commonest word is not the one typed");
    x->records = PrefixCount(words, x->word);
    x->fts = MakeFts(words);
    ::setenv("XDG_CACHE_HOME", x->dir.File("cache").c_str(), 1);
    return *x;
}

std::string LatinKeysOf(const std::u32string& word) {
    std::string keys;
    for (char32_t ch : word) keys += LatinKeyForUnicode(ch);
    return keys + " ";  // the blank gives the last letter its final form
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

void BM_F3ToScreen(benchmark::State& state) {
    constexpr int kRounds = 15;
    SyntheticIndex& x = IndexOf(static_cast<int>(state.range(0)));
    std::vector<double> ours, echo, fts;
    std::vector<std::int64_t> hits;
    long screenBytes = 0;
    for (auto _ : state) {
        PtyProgram p = Spawn({FEHREST_BINARY}, x.dir.path(), "  " + LatinKeysOf(kWord));
        if (Drain(p, kStartMs, kStartQuietMs).bytes == 0)
            throw std::runtime_error("fehrest drew no first screen");
        PtyProgram e = Spawn({PTY_ECHO_BINARY}, x.dir.path());
        if (Press(e, "j", kKeyMs, kQuietMs).bytes == 0)
            throw std::runtime_error("the pty echo did not answer");
        for (int i = 0; i < kRounds; ++i) {
            Clock::time_point sent;
            Output out = Press(p, kKeyF3, kKeyMs, kQuietMs, &sent);
            ours.push_back(Micros(out.last - sent));
            screenBytes = out.bytes;
            Press(p, kKeyF10, kKeyMs, kQuietMs);
            out = Press(e, "j", kKeyMs, kQuietMs, &sent);
            echo.push_back(Micros(out.last - sent));
            const Clock::time_point start = Clock::now();
            FtsHitList(x.fts, x.word, hits);
            fts.push_back(Micros(Clock::now() - start));
        }
        if (Quit(p, kKeyAltX, 5000) != 0) throw std::runtime_error("fehrest did not quit");
        Quit(e, "q", 5000);
    }
    // A window of a few entries would draw far less than a full screen.
    if (screenBytes < 1000) throw std::runtime_error("F3 drew no result window");
    state.counters["ours"] = Median(ours);
    state.counters["peer"] = Median(fts) + Median(echo);
    state.counters["pty_alone"] = Median(echo);
    state.counters["fts5_alone"] = Median(fts);
    state.counters["fts5_hits"] = static_cast<double>(hits.size());
    state.counters["word_records"] = static_cast<double>(x.records);
    state.counters["screen_bytes"] = static_cast<double>(screenBytes);
    state.SetLabel("µs;FTS5 hit list + pty");
}

BENCHMARK(BM_F3ToScreen)
    ->Name("F3, key to finished screen, most frequent word")
    ->ArgName("entries")
    ->Arg(32767)
    ->Arg(99999)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fehrest::bench

BENCHMARK_MAIN();
