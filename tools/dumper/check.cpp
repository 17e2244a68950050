// The cross-check of the three data files: the word tree's own rules (keys
// ascending, each upper key the greatest of its child, pointers in range, no
// block reached twice), its leaves against the word list, and every word
// record against the index entry it names.
#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "builder.h"
#include "code_page_text.h"
#include "data_files.h"
#include "dump.h"
#include "format/file_format.h"
#include "shaping.h"
#include "word_index.h"

namespace fehrest::tools {
namespace {

constexpr std::size_t kMaxReported = 200;

struct Checker {
    std::vector<std::string> violations;
    std::size_t dropped = 0;

    void Report(const char* format, auto... args) {
        if (violations.size() >= kMaxReported) {
            ++dropped;
            return;
        }
        char line[300];
        std::snprintf(line, sizeof line, format, args...);
        violations.emplace_back(line);
    }
};

std::string Shown(const std::string& word) {
    return Utf8OfLogical(word);
}

void CheckSizes(Checker& c, std::string_view index, std::string_view tree, std::string_view list) {
    if (index.size() % kIndexRecordLength != 0)
        c.Report("%s: %zu bytes is not a whole number of 112-byte records", kIndexFileName,
                 index.size());
    if (tree.size() % kWordBlockSize != 0 ||
        tree.size() < static_cast<std::size_t>(2 * kWordBlockSize))
        c.Report("%s: %zu bytes is not a header block and whole 512-byte blocks", kWordTreeFileName,
                 tree.size());
    if (list.size() % kWordRecordSize != 0)
        c.Report("%s: %zu bytes is not a whole number of 24-byte records", kWordListFileName,
                 list.size());
}

// Where no reading of a title gives the word back (brackets, numbers and
// Latin words can lay out so that the reading order is not certain, and a
// word's bytes need not even stand together on the line), the word must still
// be made of bytes of the title, brackets either way round. A word of another
// entry rarely passes that.
std::string CanonicalBytes(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        const char32_t mirrored = b < 0x80 ? MirrorOf(b) : b;
        if (mirrored < b) c = static_cast<char>(mirrored);
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool StandsInTitle(std::string_view word, std::string_view visual) {
    const std::string wordBytes = CanonicalBytes(word), titleBytes = CanonicalBytes(visual);
    return std::includes(titleBytes.begin(), titleBytes.end(), wordBytes.begin(), wordBytes.end());
}

// A number field as the builder writes it: blanks, then at least one digit.
bool IsNumberField(std::string_view field) {
    const std::size_t digits = field.find_first_not_of(' ');
    return digits != std::string_view::npos &&
           field.find_first_not_of("0123456789", digits) == std::string_view::npos;
}

void CheckIndexRecords(Checker& c, const std::vector<IndexRecordView>& records) {
    // A word record names its entry in five digits: the entries past those
    // can hold no word, and no search finds them.
    if (records.size() > static_cast<std::size_t>(kMaxEntries))
        c.Report("%s: %zu entries; a word record can name only the first %d", kIndexFileName,
                 records.size(), kMaxEntries);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const IndexRecordView& e = records[r];
        const int n = static_cast<int>(r + 1);
        if (!e.lineEndOk) c.Report("%s: entry %d does not end in CR LF", kIndexFileName, n);
        if (std::string_view("*/.= ").find(e.mark) == std::string_view::npos)
            c.Report("%s: entry %d has the unknown level mark '%c'", kIndexFileName, n,
                     ShownMark(e.mark));
        if (!IsNumberField(e.mainText) || !IsNumberField(e.subText) || !IsNumberField(e.partText))
            c.Report("%s: entry %d has a number field that is not a number", kIndexFileName, n);
    }
}

// The words an entry's title holds: those of its first reading order, and
// once a word is not among them, those of every reading order too. Most
// titles have one reading, and every word of it is found in the first. A
// title holds a few dozen words at most: they are looked through in turn, as
// keys.
struct EntryWords {
    bool read = false, everyReading = false;
    std::vector<WordKey> words;
};

struct WordsOfTitles {
    std::vector<EntryWords> ofEntry;  // by entry number less one
    std::vector<WordRecord> scratch;  // the words of one reading

    void Add(std::string_view reading, EntryWords& e) {
        scratch.clear();
        AppendWordsOfLine(reading, ' ', 0, scratch);
        for (const WordRecord& r : scratch) e.words.push_back(r.word);
    }
};

bool Holds(const EntryWords& e, const WordKey& word) {
    return std::find(e.words.begin(), e.words.end(), word) != e.words.end();
}

bool TitleHolds(WordsOfTitles& titles, EntryWords& e, std::string_view title, const WordKey& word) {
    if (Holds(e, word)) return true;
    if (e.everyReading) return false;
    e.everyReading = true;
    for (const std::string& reading : LogicalReadingsOfVisual(title)) titles.Add(reading, e);
    return Holds(e, word);
}

void CheckWordList(Checker& c, const std::vector<IndexRecordView>& records,
                   const std::vector<WordRecordView>& words) {
    WordsOfTitles titles;
    titles.ofEntry.resize(records.size());
    for (std::size_t r = 0; r < words.size(); ++r) {
        const WordRecordView& w = words[r];
        const int n = static_cast<int>(r + 1);
        if (r > 0) {
            const WordRecordView& p = words[r - 1];
            if (WordLess(w.word, p.word) || (w.word == p.word && w.entry < p.entry))
                c.Report("%s: record %d (%s) is out of order", kWordListFileName, n,
                         Shown(w.word).c_str());
            else if (w.word == p.word && w.entry == p.entry)
                c.Report("%s: record %d repeats record %d (%s in entry %d)", kWordListFileName, n,
                         n - 1, Shown(w.word).c_str(), w.entry);
        }
        if (w.entry < 1 || w.entry > static_cast<int>(records.size())) {
            c.Report("%s: record %d names entry %d, outside the index", kWordListFileName, n,
                     w.entry);
            continue;
        }
        const IndexRecordView& entry = records[w.entry - 1];
        if (entry.mark != w.mark)
            c.Report("%s: record %d has level '%c', entry %d has '%c'", kWordListFileName, n,
                     ShownMark(w.mark), w.entry, ShownMark(entry.mark));
        EntryWords& e = titles.ofEntry[w.entry - 1];
        if (!e.read) {
            e.read = true;
            titles.Add(LogicalOfVisual(TitleText(entry)), e);
        }
        const WordKey key = KeyOf(w.word);
        if (Holds(e, key)) continue;
        const auto title = TitleText(entry);
        if (!TitleHolds(titles, e, title, key) && !StandsInTitle(w.word, title))
            c.Report("%s: record %d: the word %s is not in entry %d", kWordListFileName, n,
                     Shown(w.word).c_str(), w.entry);
    }
}

struct TreeWalk {
    std::string_view tree;
    const std::vector<WordRecordView>& words;
    int levels = 0;
    std::set<std::int32_t> seen;
    std::vector<std::string> leafKeys;
};

// Descends block b at level (1 = root); returns the block's last key for the
// parent's check, or nothing when the block is unusable.
std::optional<std::string> WalkBlock(Checker& c, TreeWalk& w, std::int32_t b, int level) {
    const auto block = b >= 1 ? ReadTreeBlock(w.tree, b) : std::nullopt;
    if (!block) {
        c.Report("%s: block %d is outside the file", kWordTreeFileName, b);
        return std::nullopt;
    }
    if (!w.seen.insert(b).second) {
        c.Report("%s: block %d is reached twice (a cycle or a shared child)", kWordTreeFileName, b);
        return std::nullopt;
    }
    if (block->count < 0 || block->count > kMaxBlockEntries) {
        c.Report("%s: block %d counts %d entries; at most 24 fit", kWordTreeFileName, b,
                 block->count);
        return std::nullopt;
    }
    if (block->count == 0 && level > 1) c.Report("%s: block %d is empty", kWordTreeFileName, b);
    for (std::size_t i = 0; i < block->entries.size(); ++i) {
        const TreeEntryView& e = block->entries[i];
        const int n = static_cast<int>(i + 1);
        if (e.keyLength > kWordLength)
            c.Report("%s: block %d entry %d has a key of %d bytes", kWordTreeFileName, b, n,
                     e.keyLength);
        if (i > 0 && !WordLess(block->entries[i - 1].key, e.key))
            c.Report("%s: block %d entry %d: keys do not ascend", kWordTreeFileName, b, n);
        if (level < w.levels) {
            const auto greatest = WalkBlock(c, w, e.pointer, level + 1);
            if (greatest && *greatest != e.key)
                c.Report("%s: block %d entry %d: key %s is not the greatest of block %d (%s)",
                         kWordTreeFileName, b, n, Shown(e.key).c_str(), e.pointer,
                         Shown(*greatest).c_str());
            continue;
        }
        w.leafKeys.push_back(e.key);
        if (e.pointer < 1 || e.pointer > static_cast<std::int32_t>(w.words.size())) {
            c.Report("%s: block %d entry %d points at word record %d, outside the list",
                     kWordTreeFileName, b, n, e.pointer);
        } else if (w.words[e.pointer - 1].word != e.key ||
                   (e.pointer > 1 && w.words[e.pointer - 2].word == e.key)) {
            c.Report("%s: block %d entry %d: record %d is not the first record of %s",
                     kWordTreeFileName, b, n, e.pointer, Shown(e.key).c_str());
        }
    }
    if (block->entries.empty()) return std::string();
    return block->entries.back().key;
}

void CheckTree(Checker& c, std::string_view tree, const std::vector<WordRecordView>& words) {
    const auto header = ReadTreeHeader(tree);
    if (!header) return;
    if (header->levels < 1 || header->levels > kMaxLevels) {
        c.Report("%s: level count %d is not from 1 to %d", kWordTreeFileName, header->levels,
                 kMaxLevels);
        return;
    }
    TreeWalk w{tree, words, header->levels, {}, {}};
    WalkBlock(c, w, header->root, 1);
    std::set<std::string> distinct;
    for (const WordRecordView& r : words) distinct.insert(r.word);
    for (std::size_t i = 1; i < w.leafKeys.size(); ++i)
        if (!WordLess(w.leafKeys[i - 1], w.leafKeys[i]))
            c.Report("%s: leaf keys %s and %s are not in ascending order", kWordTreeFileName,
                     Shown(w.leafKeys[i - 1]).c_str(), Shown(w.leafKeys[i]).c_str());
    for (const std::string& key : w.leafKeys) distinct.erase(key);
    for (const std::string& missing : distinct)
        c.Report("%s: the word %s has no leaf key", kWordTreeFileName, Shown(missing).c_str());
}

}  // namespace

std::vector<std::string> CheckDataFiles(std::string_view index, std::string_view tree,
                                        std::string_view list) {
    Checker c;
    CheckSizes(c, index, tree, list);
    const std::vector<IndexRecordView> records = ReadIndexRecords(index);
    const std::vector<WordRecordView> words = ReadWordRecords(list);
    CheckIndexRecords(c, records);
    CheckWordList(c, records, words);
    CheckTree(c, tree, words);
    if (c.dropped > 0) c.violations.push_back("... and " + std::to_string(c.dropped) + " more");
    return std::move(c.violations);
}

}  // namespace fehrest::tools
