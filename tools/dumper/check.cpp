// The cross-check of the three data files: the word tree's own rules (keys
// ascending, each upper key the greatest of its child, pointers in range, no
// block reached twice), its leaves against the word list, and every word
// record against the index entry it names.
#include <algorithm>
#include <array>
#include <charconv>
#include <concepts>
#include <iterator>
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

// A word of a message, put in UTF-8 only when the message is kept: a hostile
// list can break a rule in every record.
struct Shown {
    std::string_view word;
};

// A message is put together from its pieces (texts, numbers, level marks and
// words) and cut at 299 bytes.
struct MessageLine {
    std::array<char, 299> bytes;
    std::size_t length = 0;
    std::string utf8;  // a word's

    void Put(std::string_view text) {
        const std::size_t n = std::min(text.size(), bytes.size() - length);
        std::copy_n(text.begin(), n, bytes.begin() + static_cast<std::ptrdiff_t>(length));
        length += n;
    }
    void Put(const char* text) { Put(std::string_view(text)); }
    void Put(char mark) { Put(std::string_view(&mark, 1)); }
    void Put(std::integral auto number) {
        char digits[24];
        Put(std::string_view(digits, std::to_chars(digits, std::end(digits), number).ptr));
    }
    void Put(Shown shown) {
        utf8.clear();
        AppendUtf8OfLogical(shown.word, utf8);
        Put(std::string_view(utf8));
    }
};

struct Checker {
    std::vector<std::string> violations;
    std::size_t dropped = 0;
    MessageLine line;

    void Report(const auto&... pieces) {
        if (violations.size() >= kMaxReported) {
            ++dropped;
            return;
        }
        line.length = 0;
        (line.Put(pieces), ...);
        violations.emplace_back(line.bytes.data(), line.length);
    }
};

void CheckSizes(Checker& c, std::string_view index, std::string_view tree, std::string_view list) {
    if (index.size() % kIndexRecordLength != 0)
        c.Report(kIndexFileName, ": ", index.size(),
                 " bytes is not a whole number of 112-byte records");
    if (tree.size() % kWordBlockSize != 0 ||
        tree.size() < static_cast<std::size_t>(2 * kWordBlockSize))
        c.Report(kWordTreeFileName, ": ", tree.size(),
                 " bytes is not a header block and whole 512-byte blocks");
    if (list.size() % kWordRecordSize != 0)
        c.Report(kWordListFileName, ": ", list.size(),
                 " bytes is not a whole number of 24-byte records");
}

// A bracket's byte as the lesser of its pair's two, any other byte as itself.
const std::array<std::uint8_t, 256> kCanonicalByte = [] {
    std::array<std::uint8_t, 256> canonical{};
    for (int b = 0; b < 256; ++b) {
        const char32_t mirrored = b < 0x80 ? MirrorOf(static_cast<char32_t>(b)) : b;
        canonical[b] = static_cast<std::uint8_t>(std::min<char32_t>(mirrored, b));
    }
    return canonical;
}();

// Where no reading of a title gives the word back (brackets, numbers and
// Latin words can lay out so that the reading order is not certain, and a
// word's bytes need not even stand together on the line), the word must still
// be made of bytes of the title, brackets either way round. A word of another
// entry rarely passes that: each byte of the word must stand as often in the
// title, counted.
bool StandsInTitle(std::string_view word, std::string_view visual) {
    std::array<int, 256> spare{};
    for (const char c : visual) ++spare[kCanonicalByte[static_cast<std::uint8_t>(c)]];
    for (const char c : word)
        if (--spare[kCanonicalByte[static_cast<std::uint8_t>(c)]] < 0) return false;
    return true;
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
        c.Report(kIndexFileName, ": ", records.size(),
                 " entries; a word record can name only the first ", kMaxEntries);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const IndexRecordView& e = records[r];
        const int n = static_cast<int>(r + 1);
        if (!e.lineEndOk) c.Report(kIndexFileName, ": entry ", n, " does not end in CR LF");
        if (std::string_view("*/.= ").find(e.mark) == std::string_view::npos)
            c.Report(kIndexFileName, ": entry ", n, " has the unknown level mark '",
                     ShownMark(e.mark), "'");
        if (!IsNumberField(e.mainText) || !IsNumberField(e.subText) || !IsNumberField(e.partText))
            c.Report(kIndexFileName, ": entry ", n, " has a number field that is not a number");
    }
}

// The words an entry's title holds: those of its first reading order, and
// once a word is not among them, those of every reading order too. Most
// titles have one reading, and every word of it is found in the first. A
// title holds a few dozen words at most: they are looked through in turn, as
// keys. The words of all entries are in one table, each entry's together.
struct EntryWords {
    bool read = false, everyReading = false;
    std::uint32_t start = 0, count = 0;  // in WordsOfTitles::words
};

struct WordsOfTitles {
    std::vector<EntryWords> ofEntry;  // by entry number less one
    std::vector<WordKey> words;
    std::vector<WordRecord> scratch;  // the words of one reading
    std::string reading;              // the first reading of one title

    // The reading's words after the entry's; these are moved to the end of
    // the table first if other entries' words came after them.
    void Add(std::string_view logical, EntryWords& e) {
        if (e.start + e.count != words.size()) {
            const auto start = static_cast<std::uint32_t>(words.size());
            for (std::uint32_t i = 0; i < e.count; ++i) {
                const WordKey word = words[e.start + i];
                words.push_back(word);
            }
            e.start = start;
        }
        scratch.clear();
        AppendWordsOfLine(logical, ' ', 0, scratch);
        for (const WordRecord& r : scratch) words.push_back(r.word);
        e.count = static_cast<std::uint32_t>(words.size() - e.start);
    }
};

bool Holds(const WordsOfTitles& titles, const EntryWords& e, const WordKey& word) {
    const auto first = titles.words.begin() + e.start;
    return std::find(first, first + e.count, word) != first + e.count;
}

bool TitleHolds(WordsOfTitles& titles, EntryWords& e, std::string_view title, const WordKey& word) {
    if (Holds(titles, e, word)) return true;
    if (e.everyReading) return false;
    e.everyReading = true;
    for (const std::string& reading : LogicalReadingsOfVisual(title)) titles.Add(reading, e);
    return Holds(titles, e, word);
}

void CheckWordList(Checker& c, const std::vector<IndexRecordView>& records,
                   const std::vector<WordRecordView>& words) {
    WordsOfTitles titles;
    titles.ofEntry.resize(records.size());
    WordKey previous;
    for (std::size_t r = 0; r < words.size(); ++r) {
        const WordRecordView& w = words[r];
        const int n = static_cast<int>(r + 1);
        // Words of 16 bytes at most compare as their keys do.
        const WordKey key = KeyOf(w.word);
        if (r > 0) {
            const WordRecordView& p = words[r - 1];
            const bool same = key == previous;
            if (KeyLess(key, previous) || (same && w.entry < p.entry))
                c.Report(kWordListFileName, ": record ", n, " (", Shown{w.word},
                         ") is out of order");
            else if (same && w.entry == p.entry)
                c.Report(kWordListFileName, ": record ", n, " repeats record ", n - 1, " (",
                         Shown{w.word}, " in entry ", w.entry, ")");
        }
        previous = key;
        if (w.entry < 1 || w.entry > static_cast<int>(records.size())) {
            c.Report(kWordListFileName, ": record ", n, " names entry ", w.entry,
                     ", outside the index");
            continue;
        }
        const IndexRecordView& entry = records[w.entry - 1];
        if (entry.mark != w.mark)
            c.Report(kWordListFileName, ": record ", n, " has level '", ShownMark(w.mark),
                     "', entry ", w.entry, " has '", ShownMark(entry.mark), "'");
        EntryWords& e = titles.ofEntry[w.entry - 1];
        if (!e.read) {
            e.read = true;
            LogicalOfVisual(TitleText(entry), titles.reading);
            titles.Add(titles.reading, e);
        }
        if (Holds(titles, e, key)) continue;
        const auto title = TitleText(entry);
        if (!TitleHolds(titles, e, title, key) && !StandsInTitle(w.word, title))
            c.Report(kWordListFileName, ": record ", n, ": the word ", Shown{w.word},
                     " is not in entry ", w.entry);
    }
}

struct TreeWalk {
    std::string_view tree;
    const std::vector<WordRecordView>& words;
    int levels = 0;
    std::vector<bool> seen;  // by block number
    std::vector<std::string_view> leafKeys;
};

// The distinct words as keys (two numbers, no byte comparison), in byte
// order. The list and the leaves come in order but in a damaged file: each
// run of one word is taken once before the sort.
template <typename Items, typename WordOfItem>
std::vector<WordKey> DistinctKeys(const Items& items, WordOfItem wordOf) {
    std::vector<WordKey> keys;
    for (const auto& item : items) {
        const WordKey key = KeyOf(wordOf(item));
        if (keys.empty() || !(keys.back() == key)) keys.push_back(key);
    }
    std::sort(keys.begin(), keys.end(), KeyLess);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

// Descends block b at level (1 = root); returns the block's last key for the
// parent's check, or nothing when the block is unusable.
std::optional<std::string_view> WalkBlock(Checker& c, TreeWalk& w, std::int32_t b, int level) {
    const auto block = b >= 1 ? ReadTreeBlock(w.tree, b) : std::nullopt;
    if (!block) {
        c.Report(kWordTreeFileName, ": block ", b, " is outside the file");
        return std::nullopt;
    }
    if (w.seen[static_cast<std::size_t>(b)]) {
        c.Report(kWordTreeFileName, ": block ", b, " is reached twice (a cycle or a shared child)");
        return std::nullopt;
    }
    w.seen[static_cast<std::size_t>(b)] = true;
    if (block->count < 0 || block->count > kMaxBlockEntries) {
        c.Report(kWordTreeFileName, ": block ", b, " counts ", block->count,
                 " entries; at most 24 fit");
        return std::nullopt;
    }
    if (block->count == 0 && level > 1) c.Report(kWordTreeFileName, ": block ", b, " is empty");
    const auto entries = block->Entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const TreeEntryView& e = entries[i];
        const int n = static_cast<int>(i + 1);
        if (e.keyLength > kWordLength)
            c.Report(kWordTreeFileName, ": block ", b, " entry ", n, " has a key of ", e.keyLength,
                     " bytes");
        if (i > 0 && !WordLess(entries[i - 1].key, e.key))
            c.Report(kWordTreeFileName, ": block ", b, " entry ", n, ": keys do not ascend");
        if (level < w.levels) {
            const auto greatest = WalkBlock(c, w, e.pointer, level + 1);
            if (greatest && *greatest != e.key)
                c.Report(kWordTreeFileName, ": block ", b, " entry ", n, ": key ", Shown{e.key},
                         " is not the greatest of block ", e.pointer, " (", Shown{*greatest}, ")");
            continue;
        }
        w.leafKeys.push_back(e.key);
        if (e.pointer < 1 || e.pointer > static_cast<std::int32_t>(w.words.size())) {
            c.Report(kWordTreeFileName, ": block ", b, " entry ", n, " points at word record ",
                     e.pointer, ", outside the list");
        } else if (w.words[e.pointer - 1].word != e.key ||
                   (e.pointer > 1 && w.words[e.pointer - 2].word == e.key)) {
            c.Report(kWordTreeFileName, ": block ", b, " entry ", n, ": record ", e.pointer,
                     " is not the first record of ", Shown{e.key});
        }
    }
    if (entries.empty()) return std::string_view();
    return entries.back().key;
}

void CheckTree(Checker& c, std::string_view tree, const std::vector<WordRecordView>& words) {
    const auto header = ReadTreeHeader(tree);
    if (!header) return;
    if (header->levels < 1 || header->levels > kMaxLevels) {
        c.Report(kWordTreeFileName, ": level count ", header->levels, " is not from 1 to ",
                 kMaxLevels);
        return;
    }
    TreeWalk w{tree, words, header->levels, {}, {}};
    w.seen.resize(static_cast<std::size_t>(TreeBlockCount(tree)));
    WalkBlock(c, w, header->root, 1);
    for (std::size_t i = 1; i < w.leafKeys.size(); ++i)
        if (!WordLess(w.leafKeys[i - 1], w.leafKeys[i]))
            c.Report(kWordTreeFileName, ": leaf keys ", Shown{w.leafKeys[i - 1]}, " and ",
                     Shown{w.leafKeys[i]}, " are not in ascending order");
    // The list's distinct words that no leaf key names, in byte order.
    const std::vector<WordKey> distinct =
        DistinctKeys(words, [](const WordRecordView& r) { return r.word; });
    const std::vector<WordKey> keys =
        DistinctKeys(w.leafKeys, [](std::string_view k) { return k; });
    std::vector<WordKey> missing;
    std::set_difference(distinct.begin(), distinct.end(), keys.begin(), keys.end(),
                        std::back_inserter(missing), KeyLess);
    for (const WordKey& key : missing)
        c.Report(kWordTreeFileName, ": the word ", Shown{WordOf(key)}, " has no leaf key");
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
