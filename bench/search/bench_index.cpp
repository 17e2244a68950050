// Building the benchmark index and its FTS5 twin. FTS5 gets the words of each
// entry as the word list holds them; every code page byte from 0x80 up goes in
// as the character U+0100 + byte under the ascii tokenizer, so tokens and
// their prefixes are the same bytes as the word index's and nothing is folded.
#include "bench_index.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <stdexcept>

#include "app/startup.h"
#include "bench/support/sqlite.h"
#include "browser/index_store.h"
#include "search/word_index.h"
#include "support/scenario.h"

namespace fehrest::bench {

namespace {

// Builds a synthetic index in a temporary directory, opens the program on it and gives FTS5 the
// same words, so that both sides answer the same prefixes. The parsed word list is the shared
// source: the chosen words, their hit counts and the FTS5 rows all come from it. The data files
// must be placed and the working directory set before OpenProgramHere, which is given no path.
// Rows and queries both pass through FtsText; otherwise a query would miss the stored tokens.
constexpr int kEntries = 32767;

std::string FtsText(const std::string& bytes) {
    std::string out;
    for (unsigned char b : bytes) {
        if (b < 0x80) {
            out += static_cast<char>(b);
        } else {
            // Byte 0x9B becomes U+019B, stored as 0xC6 0x9B; even 0xFF gives only U+01FF, well
            // inside the two-byte range.
            unsigned cp = 0x100 + b;  // two UTF-8 bytes
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

bool BeginsWith(const std::string& word, const std::string& key) {
    return word.compare(0, key.size(), key) == 0;
}

}  // namespace

sqlite3* MakeFts(const std::vector<ListWord>& words) {
    std::map<std::int32_t, std::string> byEntry;
    // The blank keeps neighbouring words apart as tokens. The entry number becomes the rowid, so
    // FTS5 hits are entry numbers.
    for (const ListWord& w : words) byEntry[w.entry] += FtsText(w.word) + " ";
    sqlite3* db = OpenDatabase(":memory:");
    Exec(db, "CREATE VIRTUAL TABLE words USING fts5(text, tokenize='ascii', prefix='1 2 3')");
    Exec(db, "BEGIN");
    sqlite3_stmt* insert = Prepare(db, "INSERT INTO words(rowid, text) VALUES(?1, ?2)");
    for (const auto& [entry, text] : byEntry) {
        sqlite3_bind_int64(insert, 1, entry);
        sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    Exec(db, "COMMIT");
    Exec(db, "INSERT INTO words(words) VALUES('optimize')");
    return db;
}

namespace {

// The word with the most records; a word of a single record that begins no
// other word (from the middle of the list, which is sorted); and three letters
// that begin no word.
void ChooseWords(BenchIndex& b, const std::vector<ListWord>& words) {
    b.common = MostFrequentWord(words);
    std::vector<std::string> singles;
    // Equal words and words sharing a beginning are neighbours in the sorted list, so looking one
    // record each way is enough: of ab, abc, abc, b, c only b is taken. The last record has no
    // successor and is not a candidate.
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
        if ((i == 0 || words[i - 1].word != words[i].word) &&
            !BeginsWith(words[i + 1].word, words[i].word))
            singles.push_back(words[i].word);
    b.rare = singles.at(singles.size() / 2);
    for (std::uint8_t c = 0xE0; b.missing.empty() && c < 0xFE; ++c) {
        std::string key = {static_cast<char>(0x9B), static_cast<char>(c), static_cast<char>(0xA4)};
        if (PrefixCount(words, key) == 0) b.missing = key;
    }
    b.rareHits = PrefixCount(words, b.rare);
    b.commonHits = PrefixCount(words, b.common);
}

BenchIndex Build() {
    // Static because BenchIndex carries only the path, and TheBenchIndex enters the directory
    // again after Build has returned.
    static test::TempDir dir;
    const tools::BuildOutput out = Built(tools::SyntheticIndexSource(kEntries, 1));
    PlaceDataFiles(dir.path(), out);
    std::filesystem::current_path(dir.path());

    BenchIndex b;
    b.dir = dir.path();
    b.program = OpenProgramHere();
    const std::vector<ListWord> words = ParseWordList(out.list);
    ChooseWords(b, words);
    b.fts = MakeFts(words);
    return b;
}

}  // namespace

std::vector<ListWord> ParseWordList(const std::string& list) {
    std::vector<ListWord> out;
    for (std::size_t at = 0; at + kWordRecordSize <= list.size(); at += kWordRecordSize) {
        std::string field = list.substr(at, 16);
        // A record holds the blank-padded word in 16 bytes and the entry number in 5 characters at
        // offset 17. A word filling all 16 has no blank, so find gives npos and substr keeps it
        // whole.
        out.push_back({field.substr(0, field.find(' ')), std::stoi(list.substr(at + 17, 5))});
    }
    return out;
}

long PrefixCount(const std::vector<ListWord>& words, const std::string& key) {
    long n = 0;
    for (const ListWord& w : words) n += BeginsWith(w.word, key);
    return n;
}

std::string MostFrequentWord(const std::vector<ListWord>& words) {
    std::map<std::string, long> counts;
    for (const ListWord& w : words) ++counts[w.word];
    std::string best;
    long most = 0;
    // The map runs in byte order and only a greater count replaces the best, so a tie goes to the
    // lower word; an empty list gives an empty string.
    for (const auto& [word, n] : counts)
        if (n > most) most = n, best = word;
    return best;
}

void PlaceDataFiles(const std::string& dir, const tools::BuildOutput& files) {
    test::WriteFile(dir + "/" + kIndexFileName, files.index);
    test::WriteFile(dir + "/" + kWordTreeFileName, files.tree);
    test::WriteFile(dir + "/" + kWordListFileName, files.list);
    std::filesystem::create_directory(dir + "/TEMP");
}

tools::BuildOutput Built(const std::string& source) {
    tools::BuildOutput out;
    tools::BuildError err;
    if (!tools::BuildFromSource(source, tools::kDefaultFanout, out, err))
        throw std::runtime_error("build: " + err.message);
    return out;
}

std::unique_ptr<Program> OpenProgramHere() {
    auto p = std::make_unique<Program>();
    OpenIndexFile(*p);
    SetDefaults(*p);
    OpenWordIndex(*p);
    return p;
}

void CloseProgramFiles(Program& p) {
    for (WindowSlot& slot : p.browser.slots) CloseFile(slot.file);
    CloseFile(p.words.tree);
    CloseFile(p.words.list);
}

BenchIndex& TheBenchIndex() {
    static BenchIndex b = Build();
    std::filesystem::current_path(b.dir);
    return b;
}

const std::string& WordOf(const BenchIndex& b, WordKind kind) {
    switch (kind) {
        case WordKind::kRare:
            return b.rare;
        case WordKind::kCommon:
            return b.common;
        case WordKind::kMissing:
            break;
    }
    return b.missing;
}

namespace {

void BindPrefix(sqlite3_stmt* s, const std::string& logical) {
    // FtsFirst stops on a row, and SQLite refuses to bind to a statement still in progress, so the
    // reset comes first.
    sqlite3_reset(s);
    // The word ab is bound as "ab"*: the quotes make it a string rather than query syntax, and the
    // star outside them asks for a prefix.
    std::string query(1, '"');
    query += FtsText(logical);
    query += "\"*";
    sqlite3_bind_text(s, 1, query.c_str(), -1, SQLITE_TRANSIENT);
}

}  // namespace

std::int64_t FtsFirst(BenchIndex& b, const std::string& logical) {
    // Prepared once against the first caller's database, so later calls must pass the same
    // BenchIndex.
    static sqlite3_stmt* first =
        Prepare(b.fts, "SELECT rowid FROM words WHERE words MATCH ?1 ORDER BY rowid LIMIT 1",
                SQLITE_PREPARE_PERSISTENT);
    BindPrefix(first, logical);
    return sqlite3_step(first) == SQLITE_ROW ? sqlite3_column_int64(first, 0) : -1;
}

void FtsHitList(BenchIndex& b, const std::string& logical, std::vector<std::int64_t>& into) {
    FtsHitList(b.fts, logical, into);
}

void FtsHitList(sqlite3* db, const std::string& logical, std::vector<std::int64_t>& into) {
    static std::map<sqlite3*, sqlite3_stmt*> statements;
    // A reference into the map: a new database starts with null, and the assignment below stores
    // its statement for later calls.
    sqlite3_stmt*& all = statements[db];
    if (!all)
        all =
            Prepare(db, "SELECT rowid FROM words WHERE words MATCH ?1", SQLITE_PREPARE_PERSISTENT);
    BindPrefix(all, logical);
    into.clear();
    while (sqlite3_step(all) == SQLITE_ROW) into.push_back(sqlite3_column_int64(all, 0));
}

}  // namespace fehrest::bench
