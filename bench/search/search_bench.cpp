// Word search on the 32,767-entry synthetic index, each case beside SQLite
// FTS5 answering the same prefix query over the same words: go-to-word for a
// rare, a common and a missing word, and the global search for the commonest
// word against FTS5's hit list (and the word index's own hit list alone); then
// what the global search reads on indexes of 1,000 to 32,767 entries.
//
// What each side does, so that the figures compare fairly: FTS5 holds every
// word of each entry, as the word list holds them, in an in-memory database
// and answers the prefix query "word"* with rowids only. Go-to-word is the
// first Enter (the lookup and the window's new position) against FTS5's first
// rowid. The global search is the whole of F3: making the result window, the
// lookups, reading the index around every hit, and writing and flushing the
// result file with every hit and its context into TEMP/ of a working
// directory under the system's temporary directory (TMPDIR, else /tmp); FTS5
// only lists its hits. Closing the window again, which deletes its file, is
// left out of the time. The index and word files are read through the
// program's file layer, which may hold files of this size in memory, as
// SQLite holds its in-memory database.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>

#include "bench/support/side_by_side.h"
#include "bench_index.h"
#include "persian/text_order.h"
#include "search/global_search.h"
#include "search/go_to_word.h"
#include "search/word_index.h"
#include "support/scenario.h"

namespace fehrest::bench {
namespace {

constexpr SideBySide kBesideFts5{"FTS5", TimeUnit::kMicroseconds};
constexpr SideBySide kBesideFts5Ms{"FTS5", TimeUnit::kMilliseconds};

void SetSearchLine(Program& p, const std::string& logical) {
    p.searchLine.text = PStr<20>(std::string_view(logical));
}

// The first Enter on a word: the lookup and the window's new position.
void BM_GoToWord(benchmark::State& state, WordKind kind) {
    BenchIndex& b = TheBenchIndex();
    Program& p = *b.program;
    const std::string& word = WordOf(b, kind);
    SetSearchLine(p, word);
    auto ours = Batched([&] {
        ResetWordSearch(p);
        GoToWord(p);
        benchmark::DoNotOptimize(p.words.state.foundEntry);
    });
    auto peer = Batched([&] { benchmark::DoNotOptimize(FtsFirst(b, word)); });
    RunSideBySide(state, kBesideFts5, ours, peer);
}

// The reads of the file layer for one first Enter: the tree's root block is
// kept in memory, so L - 1 blocks, and the word record when a word is found.
void BM_ReadsPerLookup(benchmark::State& state, WordKind kind) {
    BenchIndex& b = TheBenchIndex();
    Program& p = *b.program;
    SetSearchLine(p, WordOf(b, kind));
    long reads = 0;
    for (auto _ : state) {
        ResetWordSearch(p);
        const long before = FileLayer().reads;
        GoToWord(p);
        reads = FileLayer().reads - before;
    }
    state.counters["ours"] = static_cast<double>(reads);
    state.counters["tree_levels"] = p.words.levels;
    state.SetLabel("reads");
}

// F3 for the commonest word to a finished result file.
void BM_GlobalSearch(benchmark::State& state) {
    BenchIndex& b = TheBenchIndex();
    Program& p = *b.program;
    std::vector<std::int64_t> ftsHits;
    std::int32_t written = 0;
    auto ours = EachThen(
        [&] {
            SetSearchLine(p, b.common);
            SearchAll(p);
        },
        [&] {
            written = p.browser.slots[p.browser.currentSlot].entryCount;
            CloseCurrentWindow(p);
        });
    auto peer = Batched([&] {
        FtsHitList(b, b.common, ftsHits);
        benchmark::DoNotOptimize(ftsHits.data());
    });
    RunSideBySide(state, kBesideFts5Ms, ours, peer);
    state.counters["hits"] = static_cast<double>(b.commonHits);
    state.counters["fts5_hits"] = static_cast<double>(ftsHits.size());
    state.counters["entries_written"] = written;
}

// The lookups of the global search alone: every word record that begins with
// the word, in order.
void BM_WordIndexHitList(benchmark::State& state) {
    BenchIndex& b = TheBenchIndex();
    Program& p = *b.program;
    const Str visual = ReverseText(Str(b.common));
    std::vector<std::int32_t> hits;
    std::vector<std::int64_t> ftsHits;
    auto ours = Batched([&] {
        hits.clear();
        for (std::int32_t e = FindFirstWord(p, visual); e != -1; e = FindNextWord(p, visual))
            hits.push_back(e);
        benchmark::DoNotOptimize(hits.data());
    });
    auto peer = Batched([&] {
        FtsHitList(b, b.common, ftsHits);
        benchmark::DoNotOptimize(ftsHits.data());
    });
    RunSideBySide(state, kBesideFts5, ours, peer);
    state.counters["hits"] = static_cast<double>(hits.size());
    state.counters["fts5_hits"] = static_cast<double>(ftsHits.size());
}

// K address lines under one part title, the title and every line holding the
// same word: one F3 writes the main and sub titles, the part title and the K
// lines once each (K + 3 entries), in a working directory of its own.
struct RunOfLines {
    test::TempDir dir;
    std::string word;
};

const RunOfLines& TheRunOfLines(int lines) {
    static std::map<int, std::unique_ptr<RunOfLines>> built;
    std::unique_ptr<RunOfLines>& x = built[lines];
    if (!x) {
        x = std::make_unique<RunOfLines>();
        std::string source =
            "level\tmain\tsub\tpart\ttext\n*\t1\t0\t0\tعنوان\n/\t1\t1\t0\tفرعی\n"
            ".\t1\t1\t1\tژاله\n";
        for (int i = 0; i < lines; ++i) source += "=\t1\t1\t1\tژاله " + std::to_string(i) + "\n";
        source += "*\t2\t0\t0\tپایان\n";
        const tools::BuildOutput out = Built(source);
        PlaceDataFiles(x->dir.path(), out);
        for (const ListWord& w : ParseWordList(out.list))
            if (w.entry == 3) x->word = w.word;
    }
    std::filesystem::current_path(x->dir.path());
    return *x;
}

// F3 over the run: the mean time of one, and the entries written as a row of
// their own. Closing the window, which deletes its file, is left out.
void BM_GlobalSearchOverARun(benchmark::State& state, bool entriesRow) {
    const int lines = static_cast<int>(state.range(0));
    const RunOfLines& x = TheRunOfLines(lines);
    std::unique_ptr<Program> p = OpenProgramHere();
    std::int32_t written = 0;
    double seconds = 0;
    long searches = 0;
    for (auto _ : state) {
        SetSearchLine(*p, x.word);
        const BenchClock::time_point start = BenchClock::now();
        SearchAll(*p);
        seconds += SecondsSince(start);
        ++searches;
        written = p->browser.slots[p->browser.currentSlot].entryCount;
        CloseCurrentWindow(*p);
    }
    CloseProgramFiles(*p);
    if (written != lines + 3) state.SkipWithError("not K + 3 entries written");
    state.counters["entries_written"] = written;
    state.counters["ours"] =
        entriesRow ? written : PerOperation(seconds, searches, TimeUnit::kMilliseconds);
    state.SetLabel(entriesRow ? "entries" : "ms");
}

enum class SearchWord { kMarker, kCommonest };

// One F3 on a freshly opened run state, as the first search after start-up
// meets it: the bytes asked of the file layer (the logical bytes, whether it
// holds them or not) and those the system read for it. Rows for the marker,
// whose hits stay the same as the index grows; the commonest word, whose hits
// grow with it, is a diagnostic.
void BM_GlobalSearchBytes(benchmark::State& state, SearchWord which) {
    const SizedIndex& x =
        TheSizedIndex(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const std::string& word = which == SearchWord::kMarker ? x.marker : x.common;
    long logical = 0, system = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<Program> p = OpenProgramHere();
        SetSearchLine(*p, word);
        const long logicalBefore = FileLayer().bytesRead;
        const long systemBefore = FileLayer().systemBytesRead;
        state.ResumeTiming();
        SearchAll(*p);
        state.PauseTiming();
        logical = FileLayer().bytesRead - logicalBefore;
        system = FileLayer().systemBytesRead - systemBefore;
        CloseCurrentWindow(*p);
        CloseProgramFiles(*p);
        state.ResumeTiming();
    }
    const long hits = which == SearchWord::kMarker ? x.markerHits : x.commonHits;
    if (which == SearchWord::kMarker) {
        state.counters["ours"] = static_cast<double>(logical);
        state.SetLabel("bytes");
    }
    state.counters["entries"] = x.entries;
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["bytes_read"] = static_cast<double>(logical);
    state.counters["bytes/hit"] = static_cast<double>(logical) / static_cast<double>(hits);
    state.counters["system_bytes_read"] = static_cast<double>(system);
}

BENCHMARK_CAPTURE(BM_GoToWord, rare, WordKind::kRare)->Name("go-to-word, rare word");
BENCHMARK_CAPTURE(BM_GoToWord, common, WordKind::kCommon)->Name("go-to-word, common word");
BENCHMARK_CAPTURE(BM_GoToWord, missing, WordKind::kMissing)->Name("go-to-word, missing word");
BENCHMARK_CAPTURE(BM_ReadsPerLookup, rare, WordKind::kRare)
    ->Name("file reads per go-to-word, rare word")
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_ReadsPerLookup, missing, WordKind::kMissing)
    ->Name("file reads per go-to-word, missing word")
    ->Iterations(1);
BENCHMARK(BM_GlobalSearch)
    ->Name("global search to a result file, most frequent word")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordIndexHitList)
    ->Name("hit list alone (diagnostic), most frequent word")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_GlobalSearchOverARun, time, false)
    ->Name("F3 over address lines under one part title, all holding the word")
    ->ArgName("lines")
    ->Arg(4000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GlobalSearchOverARun, entries, true)
    ->Name("entries written by F3 over address lines under one part title")
    ->ArgName("lines")
    ->Arg(4000)
    ->Iterations(1)
    ->Repetitions(1)  // counted, not timed
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GlobalSearchBytes, marker, SearchWord::kMarker)
    ->Name("global search bytes read, marker word")
    ->ArgNames({"entries", "hits"})
    ->Args({1000, 20})
    ->Args({10000, 20})
    ->Args({32767, 20})
    ->Args({32767, 200})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GlobalSearchBytes, commonest, SearchWord::kCommonest)
    ->Name("global search bytes read (diagnostic), most frequent word")
    ->ArgNames({"entries", "marked"})
    ->Args({1000, 20})
    ->Args({10000, 20})
    ->Args({32767, 20})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fehrest::bench

BENCHMARK_MAIN();
