// The benchmark data: the 32,767-entry synthetic index built once into a
// working directory with its word files and TEMP/, the run state opened on
// it, the words chosen for each case, and an SQLite FTS5 table holding the
// same words for the side-by-side runs; and a family of indexes of growing
// size in which one marker word stands in a fixed number of entries, to show
// what the global search reads.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "builder.h"
#include "records/program.h"

namespace fehrest::bench {

enum class WordKind { kRare, kCommon, kMissing };

struct BenchIndex {
    std::string dir;
    std::unique_ptr<Program> program;
    std::string rare, common, missing;  // logical order, the word list's bytes
    long rareHits = 0, commonHits = 0;  // word records that begin with each
    sqlite3* fts = nullptr;
};

// Built on first use; each call makes its directory the working directory.
BenchIndex& TheBenchIndex();

const std::string& WordOf(const BenchIndex& b, WordKind kind);

// FTS5's side: the first entry holding a word that begins with the word, and
// every such entry.
std::int64_t FtsFirst(BenchIndex& b, const std::string& logical);
void FtsHitList(BenchIndex& b, const std::string& logical, std::vector<std::int64_t>& into);

// A synthetic index of `entries` entries whose marker word stands in
// `markerHits` part titles spread evenly over it, so the marker's hits stay
// the same while the index grows; and its commonest word, whose hits grow
// with it.
struct SizedIndex {
    std::string dir;
    int entries = 0;
    std::string marker, common;  // logical order, the word list's bytes
    long markerHits = 0, commonHits = 0;
};

// Built on first use; each call makes its directory the working directory.
const SizedIndex& TheSizedIndex(int entries, int markerHits);

// One record of the word list: its word and the 1-based entry holding it.
struct ListWord {
    std::string word;
    std::int32_t entry;
};
std::vector<ListWord> ParseWordList(const std::string& list);
// An in-memory FTS5 table of the words of each entry, and its hit list for a
// prefix (any table: the statement is prepared once for each).
sqlite3* MakeFts(const std::vector<ListWord>& words);
void FtsHitList(sqlite3* db, const std::string& logical, std::vector<std::int64_t>& into);
long PrefixCount(const std::vector<ListWord>& words, const std::string& key);
std::string MostFrequentWord(const std::vector<ListWord>& words);

// The three data files and an empty TEMP/ in dir.
void PlaceDataFiles(const std::string& dir, const tools::BuildOutput& files);
tools::BuildOutput Built(const std::string& source);

// The run state opened on the working directory as start-up opens it: the
// index file, the settings, the word index; nothing of the files read yet
// beyond what opening reads.
std::unique_ptr<Program> OpenProgramHere();
void CloseProgramFiles(Program& p);

}  // namespace fehrest::bench
