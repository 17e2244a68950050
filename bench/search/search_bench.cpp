// Word search on the 32,767-entry synthetic index, each case beside SQLite
// FTS5 answering the same prefix query over the same words: go-to-word for a
// rare, a common and a missing word, and the global search for the commonest
// word against FTS5's hit list (and the word index's own hit list alone).
//
// What each side does, so that the figures compare fairly: FTS5 holds every
// word of each entry, as the word list holds them, in an in-memory database
// and answers the prefix query "word"* with rowids only. Go-to-word is the
// first Enter (the lookup and the window's new position) against FTS5's first
// rowid. The global search is the whole of F3: the lookups, reading the index
// around every hit, and writing the result file with every hit and its context
// into TEMP/ of a working directory under the system's temporary directory
// (TMPDIR, else /tmp); FTS5 only lists its hits. The index and word files are
// read through the program's file layer, which holds files of this size in
// memory after their first read, as SQLite holds its in-memory database.
#include <benchmark/benchmark.h>

#include "bench_index.h"
#include "persian/text_order.h"
#include "search/global_search.h"
#include "search/go_to_word.h"
#include "search/word_index.h"

namespace fehrest::bench {
namespace {

void SetSearchLine(Program& p, const std::string& logical) {
    p.searchLine.text = PStr<20>(std::string_view(logical));
}

// The first Enter on a word: the lookup and the window's new position.
void BM_GoToWord(benchmark::State& state, WordKind kind) {
    BenchIndex& b = TheBenchIndex();
    Program& p = *b.program;
    SetSearchLine(p, WordOf(b, kind));
    for (auto _ : state) {
        ResetWordSearch(p);
        GoToWord(p);
        benchmark::DoNotOptimize(p.words.state.foundEntry);
    }
}

void BM_Fts5First(benchmark::State& state, WordKind kind) {
    BenchIndex& b = TheBenchIndex();
    const std::string& word = WordOf(b, kind);
    for (auto _ : state) benchmark::DoNotOptimize(FtsFirst(b, word));
}

// F3 for the commonest word: the result file with every hit and its context;
// closing the window again is not timed.
void BM_GlobalSearch(benchmark::State& state) {
    BenchIndex& b = TheBenchIndex();
    Program& p = *b.program;
    std::int64_t entries = 0;
    for (auto _ : state) {
        SetSearchLine(p, b.common);
        SearchAll(p);
        state.PauseTiming();
        entries = p.browser.slots[p.browser.currentSlot].entryCount;
        CloseCurrentWindow(p);
        state.ResumeTiming();
    }
    state.counters["hits"] = static_cast<double>(b.commonHits);
    state.counters["entries_written"] = static_cast<double>(entries);
}

void BM_WordIndexHitList(benchmark::State& state) {
    BenchIndex& b = TheBenchIndex();
    Program& p = *b.program;
    const Str visual = ReverseText(Str(b.common));
    std::vector<std::int32_t> hits;
    for (auto _ : state) {
        hits.clear();
        for (std::int32_t e = FindFirstWord(p, visual); e != -1; e = FindNextWord(p, visual))
            hits.push_back(e);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}

void BM_Fts5HitList(benchmark::State& state) {
    BenchIndex& b = TheBenchIndex();
    std::vector<std::int64_t> hits;
    for (auto _ : state) {
        FtsHitList(b, b.common, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["hits"] = static_cast<double>(hits.size());
}

BENCHMARK_CAPTURE(BM_GoToWord, rare, WordKind::kRare);
BENCHMARK_CAPTURE(BM_Fts5First, rare, WordKind::kRare);
BENCHMARK_CAPTURE(BM_GoToWord, common, WordKind::kCommon);
BENCHMARK_CAPTURE(BM_Fts5First, common, WordKind::kCommon);
BENCHMARK_CAPTURE(BM_GoToWord, missing, WordKind::kMissing);
BENCHMARK_CAPTURE(BM_Fts5First, missing, WordKind::kMissing);
BENCHMARK(BM_GlobalSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WordIndexHitList)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Fts5HitList)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fehrest::bench

BENCHMARK_MAIN();
