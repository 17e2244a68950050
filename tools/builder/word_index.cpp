// Making the word list and the word tree. The tree is built bottom-up: the
// leaves hold each distinct word once with the number of its first record,
// and every upper entry the greatest key below it, which the prefix lookup
// needs to find the first word that begins with a key.
#include "word_index.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "format/file_format.h"
#include "persian/code_page.h"

namespace fehrest::tools {
namespace {

// Turns index lines into word records and those into the bytes of the two files. AppendWordsOfLine
// cuts a line into keys, SortWordRecords orders the collected records, and WordListBytes and
// WordTreeBytes each lay out the result. Both must be given the same sorted records, because a
// leaf's pointer is a 1-based record number in the list; in the levels above, the same field holds
// a block number. Keys are compared as integers and turned back into bytes when written.
struct TreeEntry {
    WordKey key;
    std::int32_t pointer = 0;
};

void PutInt32(char* at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    // Lowest byte first on any machine: 258 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

void PutBigEndian(char* at, std::uint64_t half) {
    for (int i = 0; i < 8; ++i) at[i] = static_cast<char>(half >> (56 - 8 * i));
}

std::uint64_t BigEndianHalf(const char* bytes, std::size_t count) {
    std::uint64_t half = 0;
    // Bytes past count are taken as zero and not read, so "ab" gives 0x6162000000000000; of a
    // longer word just the first eight bytes go in.
    for (std::size_t i = 0; i < 8; ++i)
        half = (half << 8) | (i < count ? static_cast<std::uint8_t>(bytes[i]) : 0);
    return half;
}

// The 16 bytes of a key, zero-padded; the caller writes only its length.
void PutKeyBytes(char* at, const WordKey& key) {
    PutBigEndian(at, key.high);
    PutBigEndian(at + 8, key.low);
}

// value right-aligned in width bytes at `at`, blank-filled; value fits.
void PutRightAligned(char* at, int value, int width) {
    for (int i = width - 1; i >= 0; --i) {
        // The last place gets a digit even for zero, so 0 is not left blank; 42 in width 5 becomes
        // three blanks and "42".
        at[i] = value > 0 || i == width - 1 ? static_cast<char>('0' + value % 10) : ' ';
        value /= 10;
    }
}

void PutBlock(std::string& blocks, const std::vector<TreeEntry>& entries, std::size_t from,
              std::size_t count) {
    const std::size_t start = blocks.size();
    blocks.resize(start + kWordBlockSize, '\0');
    // Taken after the resize, which may move the buffer. The zeros it added remain in unused
    // entries and behind short keys.
    char* block = &blocks[start];
    block[0] = static_cast<char>(count & 0xFF);
    block[1] = static_cast<char>(count >> 8);
    for (std::size_t i = 0; i < count; ++i) {
        const TreeEntry& e = entries[from + i];
        char* at = block + 2 + kTreeEntrySize * i;
        at[0] = static_cast<char>(e.key.length);
        // PutKeyBytes writes all 16 bytes, so they go through a local array and just the key's own
        // length is copied into the block.
        char key[kWordLength];
        PutKeyBytes(key, e.key);
        std::memcpy(at + 1, key, e.key.length);
        PutInt32(at + kTreeEntryPointer, e.pointer);
    }
}

// Numbers the distinct words in the order they first come: an open-addressed
// table of word numbers, doubled whenever it is half full.
struct WordNumbers {
    std::vector<WordKey> keys;
    // The size must stay a power of two, because SlotOf wraps with a mask; doubling from 1024
    // keeps it so.
    std::vector<std::uint32_t> slots = std::vector<std::uint32_t>(1024, kEmpty);
    static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

    static std::size_t Hash(const WordKey& k) {
        std::uint64_t h =
            k.high * 0x9E3779B97F4A7C15ULL ^ (k.low + k.length) * 0xC2B2AE3D27D4EB4FULL;
        // Folds the high bits into the low ones, since the mask in SlotOf looks at the low bits
        // alone.
        return static_cast<std::size_t>(h ^ (h >> 29));
    }

    // Gives the slot that holds k, or the empty one where it belongs. The search ends because
    // NumberOf keeps at least half of the slots empty.
    std::size_t SlotOf(const WordKey& k) const {
        std::size_t s = Hash(k) & (slots.size() - 1);
        while (slots[s] != kEmpty && keys[slots[s]] != k) s = (s + 1) & (slots.size() - 1);
        return s;
    }

    std::uint32_t NumberOf(const WordKey& k) {
        std::size_t s = SlotOf(k);
        if (slots[s] != kEmpty) return slots[s];
        const auto number = static_cast<std::uint32_t>(keys.size());
        keys.push_back(k);
        // The new key is already counted here: the 512th word still fits in 1024 slots, the 513th
        // doubles them. The slot found before is then void, and the loop below places the new word
        // along with the old.
        if (2 * keys.size() <= slots.size()) {
            slots[s] = number;
            return number;
        }
        slots.assign(slots.size() * 2, kEmpty);
        for (std::uint32_t n = 0; n < keys.size(); ++n) slots[SlotOf(keys[n])] = n;
        return number;
    }
};

}  // namespace

bool KeyLess(const WordKey& a, const WordKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    return a.length < b.length;
}

WordKey KeyOf(std::string_view word) {
    // Words that agree in their first 16 bytes get the same key and count as one word from here
    // on.
    const std::size_t n = std::min<std::size_t>(word.size(), kWordLength);
    WordKey key;
    key.high = BigEndianHalf(word.data(), n);
    // Without the test, n - 8 would wrap round for a short word and bytes beyond its end would be
    // read.
    key.low = n > 8 ? BigEndianHalf(word.data() + 8, n - 8) : 0;
    key.length = static_cast<std::uint8_t>(n);
    return key;
}

std::string WordOf(const WordKey& key) {
    char bytes[kWordLength];
    PutKeyBytes(bytes, key);
    return std::string(bytes, key.length);
}

bool IsWordByte(std::uint8_t b) {
    if (IsLetterByte(b) || b == 0xF2) return true;
    if (b >= 0x80 && b <= 0x89) return true;  // Persian digits
    if (b == 0x8B) return true;               // tatweel draws a letter out
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

void AppendWordsOfLine(std::string_view logical, char mark, int entry,
                       std::vector<WordRecord>& records) {
    std::size_t i = 0;
    while (i < logical.size()) {
        while (i < logical.size() && logical[i] == ' ') ++i;
        std::size_t end = i;
        while (end < logical.size() && logical[end] != ' ') ++end;
        // Punctuation is stripped from the two ends but kept inside: "(a-b)," gives "a-b". A run
        // of nothing but punctuation shrinks to nothing and adds no record.
        std::size_t first = i, last = end;
        while (first < last && !IsWordByte(static_cast<std::uint8_t>(logical[first]))) ++first;
        while (last > first && !IsWordByte(static_cast<std::uint8_t>(logical[last - 1]))) --last;
        if (last > first)
            records.push_back({KeyOf(logical.substr(first, last - first)), mark, entry});
        i = end;
    }
}

// The mark and entry passed on are fillers, dropped with the records. The words come back through
// their keys, so they too are cut to 16 bytes.
std::vector<std::string> WordsOfLine(std::string_view logical) {
    std::vector<WordRecord> records;
    AppendWordsOfLine(logical, ' ', 0, records);
    std::vector<std::string> words;
    for (const WordRecord& r : records) words.push_back(WordOf(r.word));
    return words;
}

bool WordLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    // An empty view may have a null data pointer, which memcmp must not be given even for zero
    // bytes.
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    return c != 0 ? c < 0 : a.size() < b.size();
}

// The entry numbers themselves are not sorted: entry 7 given before entry 3 would stay before it,
// and a repeat is noticed just when it directly follows its like within the word's run.
void SortWordRecords(std::vector<WordRecord>& records) {
    // The records come in entry order and their distinct words are few, so the
    // words are numbered, the numbers sorted, and the records dealt into the
    // places of their words: each word's run keeps its entries in order.
    WordNumbers numbers;
    std::vector<std::uint32_t> wordOf(records.size());
    for (std::size_t r = 0; r < records.size(); ++r) wordOf[r] = numbers.NumberOf(records[r].word);
    std::vector<std::uint32_t> byKey(numbers.keys.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) {
        return KeyLess(numbers.keys[a], numbers.keys[b]);
    });
    std::vector<std::uint32_t> start(numbers.keys.size() + 1, 0);
    // Element w + 1 counts the records of word w. For the words b, a, b, numbered b = 0 and a = 1,
    // this gives {0, 2, 1}; the loop below then puts a at place 0 and b at place 1.
    for (std::uint32_t w : wordOf) ++start[w + 1];
    std::vector<std::uint32_t> place(numbers.keys.size());
    std::uint32_t next = 0;
    for (std::uint32_t w : byKey) {
        place[w] = next;
        next += start[w + 1];
    }
    std::vector<WordRecord> sorted(records.size());
    std::vector<std::uint32_t> filled(numbers.keys.size(), 0);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const std::uint32_t w = wordOf[r];
        const std::uint32_t at = place[w] + filled[w];
        // A word twice in one entry is listed once.
        if (filled[w] > 0 && sorted[at - 1].entry == records[r].entry) continue;
        sorted[at] = records[r];
        ++filled[w];
    }
    // Dropped repeats leave gaps at the ends of the runs. Closing them in place works because kept
    // does not pass the place being read.
    std::size_t kept = 0;
    for (std::uint32_t w : byKey)
        for (std::uint32_t k = 0; k < filled[w]; ++k) sorted[kept++] = sorted[place[w] + k];
    sorted.resize(kept);
    records = std::move(sorted);
}

std::string WordListBytes(const std::vector<WordRecord>& sorted) {
    std::string bytes(sorted.size() * kWordRecordSize, ' ');
    char* at = bytes.data();
    for (const WordRecord& r : sorted) {
        char word[kWordLength];
        PutKeyBytes(word, r.word);
        std::memcpy(at, word, r.word.length);  // the rest stays blank
        at[kWordMarkOffset] = r.mark;
        PutRightAligned(at + kWordEntryOffset, r.entry, kWordEntryWidth);
        at[kWordRecordSize - 2] = '\r';
        at[kWordRecordSize - 1] = '\n';
        at += kWordRecordSize;
    }
    return bytes;
}

std::string WordTreeBytes(const std::vector<WordRecord>& sorted, int fanout) {
    // With one entry per block a level would have as many parents as entries and the loop would
    // not end; more than kMaxBlockEntries would not fit a block.
    fanout = std::clamp(fanout, 2, kMaxBlockEntries);
    std::vector<TreeEntry> level;
    // Takes the first record of each run: the words a, a, b give a with pointer 1 and b with
    // pointer 3.
    for (std::size_t r = 0; r < sorted.size(); ++r)
        if (r == 0 || sorted[r].word != sorted[r - 1].word)
            level.push_back({sorted[r].word, static_cast<std::int32_t>(r + 1)});

    std::string blocks(kWordBlockSize, '\0');  // block 0, the header, filled in last
    // The number of the block PutBlock appends next, so the two must advance together.
    std::int32_t nextBlock = 1;
    int levels = 1;
    while (true) {
        std::vector<TreeEntry> parents;
        const std::size_t count = level.size();
        std::size_t from = 0;
        // Runs once even for no words, so that an empty list still gets a root, an empty leaf
        // block.
        do {
            const std::size_t take = std::min<std::size_t>(fanout, count - from);
            PutBlock(blocks, level, from, take);
            // The level is in ascending order, so the last entry taken has the block's greatest
            // key.
            if (take > 0) parents.push_back({level[from + take - 1].key, nextBlock});
            ++nextBlock;
            from += take;
        } while (from < count);
        // A level of one block is the root. With 25 words and a fanout of 10, blocks 1 to 3 are
        // leaves and block 4 is the root, at 2 levels.
        if (parents.size() <= 1) break;
        level = std::move(parents);
        ++levels;
    }
    blocks[kLevelsOffset] = static_cast<char>(levels);
    // The root is the last block written, and the place of its number in the header depends on the
    // level count: byte 12 for 2 levels.
    PutInt32(&blocks[8 * levels - 4], nextBlock - 1);
    return blocks;
}

}  // namespace fehrest::tools
