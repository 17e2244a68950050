// The benchmark data: the 32,767-entry synthetic index built once into a
// working directory with its word files and TEMP/, the run state opened on
// it, the words chosen for each case, and an SQLite FTS5 table holding the
// same words for the side-by-side runs.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/program.h"

namespace fehrest::bench {

enum class WordKind { kRare, kCommon, kMissing };

struct BenchIndex {
    std::unique_ptr<Program> program;
    std::string rare, common, missing;  // logical order, the word list's bytes
    long rareHits = 0, commonHits = 0;  // word records that begin with each
    sqlite3* fts = nullptr;
};

// Built on first use; the process stays in its working directory after.
BenchIndex& TheBenchIndex();

const std::string& WordOf(const BenchIndex& b, WordKind kind);

// FTS5's side: the first entry holding a word that begins with the word, and
// every such entry.
std::int64_t FtsFirst(BenchIndex& b, const std::string& logical);
void FtsHitList(BenchIndex& b, const std::string& logical, std::vector<std::int64_t>& into);

}  // namespace fehrest::bench
