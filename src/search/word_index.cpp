// The word index: opening the block tree and the word list, the descent from the
// root kept in memory, and the prefix lookups that step along the word list.
//
// Every block is read whole into a 512-byte buffer and checked before it is
// scanned, so a corrupt file ends in a read fault (status 100) instead of a read
// outside the buffer; the descent reads at most L - 1 blocks, so no file loops.
#include "search/word_index.h"

#include <algorithm>
#include <string>

#include "persian/text_order.h"
#include "platform/fatal.h"
#include "records/program.h"

namespace fehrest {

namespace {

constexpr int kMaxBlockEntries = 24;
constexpr int kTreeEntrySize = 21;
constexpr int kMaxKeyLength = 16;
constexpr int kWordFieldLength = 16;
constexpr int kLevelMarkOffset = 16;
constexpr int kEntryNumberOffset = 17;
constexpr int kEntryNumberWidth = 5;
constexpr std::uint8_t kNoLevel = '-';

using Block = std::array<std::uint8_t, kWordBlockSize>;

struct WordRecord {
    std::array<std::uint8_t, kWordRecordSize> bytes{};
};

int BlockEntryCount(const Block& b) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | b[1] << 8));
}

const std::uint8_t* TreeEntry(const Block& b, int i) {
    return b.data() + 2 + kTreeEntrySize * i;
}
int KeyLength(const std::uint8_t* entry) {
    return entry[0];
}
const std::uint8_t* KeyBytes(const std::uint8_t* entry) {
    return entry + 1;
}
std::int32_t Pointer(const std::uint8_t* entry) {
    return Int32Stored(entry + 17);
}

[[noreturn]] void CorruptWordIndex(const File& file, const std::string& what) {
    Fatal(kReadFault, "reading " + file.path + " (" + what + ")");
}

// A block whose count or key lengths would lead a scan out of the block is
// the mark of a corrupt file, not something to scan.
void CheckBlock(const File& tree, const Block& b, std::int32_t number) {
    int n = BlockEntryCount(b);
    if (n < 0 || n > kMaxBlockEntries)
        CorruptWordIndex(
            tree, "block " + std::to_string(number) + " holds " + std::to_string(n) + " entries");
    for (int i = 0; i < n; ++i)
        if (KeyLength(TreeEntry(b, i)) > kMaxKeyLength)
            CorruptWordIndex(tree, "key longer than 16 bytes in block " + std::to_string(number));
}

// A block that does not lie wholly in the file is a failed read.
void ReadTreeBlock(File& tree, std::int32_t number, Block& into) {
    std::int64_t offset = static_cast<std::int64_t>(number) * kWordBlockSize;
    if (number < 1 || offset + kWordBlockSize > FileSize(tree))
        CorruptWordIndex(tree, "block " + std::to_string(number) + " outside the file");
    if (ReadAt(tree, offset, into.data(), into.size()) != into.size())
        CorruptWordIndex(tree, "short block " + std::to_string(number));
    CheckBlock(tree, into, number);
}

// The bytes of record r (from 1) of the word list, read into spare unless
// they are in memory already; null when the list has no whole record r.
const std::uint8_t* ReadWordRecord(File& list, std::int64_t r, WordRecord& spare) {
    std::int64_t offset = (r - 1) * kWordRecordSize;
    if (r < 1 || offset + kWordRecordSize > FileSize(list)) return nullptr;
    if (const std::uint8_t* in = ReadInPlaceAt(list, offset, kWordRecordSize)) return in;
    if (ReadAt(list, offset, spare.bytes.data(), spare.bytes.size()) != spare.bytes.size())
        return nullptr;
    return spare.bytes.data();
}

std::int32_t NotFound(WordSearchState& s) {
    s.wordLevel = kNoLevel;
    s.currentRecord = -1;
    return -1;
}

std::int32_t EntryNumber(const std::uint8_t* record) {
    return ParseNumberField(record + kEntryNumberOffset, kEntryNumberWidth);
}

// Two records of the same word in the same entry: a built list never has
// them, and a hostile one could repeat a record to make a search write its
// hit group a thousand times.
bool SameWordAndEntry(const std::uint8_t* a, const std::uint8_t* b) {
    return std::equal(a, a + kWordFieldLength, b) &&
           std::equal(a + kEntryNumberOffset, a + kEntryNumberOffset + kEntryNumberWidth,
                      b + kEntryNumberOffset);
}

// The record a lookup has reached: its level and its entry number when it
// names an entry of the index. A record that names none (0, negative, past
// the last entry) ends the lookup as a word not found would.
std::int32_t Returned(Program& p, const std::uint8_t* record) {
    WordIndex& w = p.words;
    std::copy_n(record, kWordRecordSize, w.lastRecord.data());
    const std::int32_t entry = EntryNumber(record);
    if (entry < 1 || entry > p.browser.slots[0].entryCount) return NotFound(w.state);
    w.state.wordLevel = record[kLevelMarkOffset];
    return entry;
}

// Compares the prefix of a stored key for k (its first length-of-k bytes, or
// all of it when shorter) with k: bytes unsigned, the shorter one smaller.
int ComparePrefix(const std::uint8_t* stored, int storedLength, const Str& k) {
    int prefixLength = std::min(storedLength, k.size());
    for (int i = 0; i < prefixLength; ++i)
        if (stored[i] != k[i]) return stored[i] < k[i] ? -1 : 1;
    return prefixLength < k.size() ? -1 : 0;
}

// The first entry whose key prefix is not less than k, or -1.
int FirstEntryNotBelow(const Block& b, const Str& k) {
    for (int i = 0; i < BlockEntryCount(b); ++i) {
        const std::uint8_t* e = TreeEntry(b, i);
        if (ComparePrefix(KeyBytes(e), KeyLength(e), k) >= 0) return i;
    }
    return -1;
}

// The first entry whose key begins with k, or -1.
int FirstEntryMatching(const Block& b, const Str& k) {
    for (int i = 0; i < BlockEntryCount(b); ++i) {
        const std::uint8_t* e = TreeEntry(b, i);
        if (ComparePrefix(KeyBytes(e), KeyLength(e), k) == 0) return i;
    }
    return -1;
}

void ReadTreeHeader(WordIndex& w) {
    Block header{};
    if (FileSize(w.tree) < kWordBlockSize ||
        ReadAt(w.tree, 0, header.data(), header.size()) != header.size())
        CorruptWordIndex(w.tree, "short header block");
    w.levels = header[3];
    // The root's number stands at 8 L - 4; past L = 64 it would lie beyond the block.
    if (w.levels < 1 || 8 * w.levels > kWordBlockSize)
        CorruptWordIndex(w.tree, "tree of " + std::to_string(w.levels) + " levels");
    w.rootBlock = Int32Stored(header.data() + 8 * w.levels - 4);
}

}  // namespace

void OpenWordIndex(Program& p) {
    WordIndex& w = p.words;
    OpenFile(w.tree, kWordTreeFileName, OpenMode::kRead);
    OpenFile(w.list, kWordListFileName, OpenMode::kRead);
    // Every lookup descends through blocks anywhere in the tree, a small file.
    HoldWhole(w.tree);
    ResetWordSearch(p);
    w.rootBuffer.fill(0);
    w.descentBuffer.fill(0);
    ReadTreeHeader(w);
    ReadTreeBlock(w.tree, w.rootBlock, w.rootBuffer);
}

void ResetWordSearch(Program& p) {
    WordSearchState& s = p.words.state;
    s.lastWord = Str();
    s.wordLevel = kNoLevel;
    s.currentRecord = -2;
    s.foundEntry = -1;
}

std::int32_t FindFirstWord(Program& p, const Str& visualWord) {
    WordIndex& w = p.words;
    WordSearchState& s = w.state;
    s.lastWord = visualWord;
    s.wordLevel = kNoLevel;
    Str k = ReverseText(visualWord);
    if (k.size() > kMaxKeyLength) return NotFound(s);

    const Block* block = &w.rootBuffer;
    for (int level = 1; level < w.levels; ++level) {
        int i = FirstEntryNotBelow(*block, k);
        if (i < 0) return NotFound(s);
        ReadTreeBlock(w.tree, Pointer(TreeEntry(*block, i)), w.descentBuffer);
        block = &w.descentBuffer;
    }
    int i = FirstEntryMatching(*block, k);
    if (i < 0 || Pointer(TreeEntry(*block, i)) == 0) return NotFound(s);

    std::int32_t r = Pointer(TreeEntry(*block, i));
    WordRecord spare;
    const std::uint8_t* rec = ReadWordRecord(w.list, r, spare);
    if (rec == nullptr)
        CorruptWordIndex(w.list, "word record " + std::to_string(r) + " outside the file");
    s.currentRecord = r;
    return Returned(p, rec);
}

std::int32_t FindNextWord(Program& p, const Str& visualWord) {
    if (p.words.state.currentRecord <= 0) return -1;
    return FindNextWordOfKey(p, ReverseText(visualWord));
}

std::int32_t FindNextWordOfKey(Program& p, const Str& k) {
    WordIndex& w = p.words;
    WordSearchState& s = w.state;
    if (s.currentRecord <= 0) return -1;
    WordRecord spare;
    const std::uint8_t* rec;
    do {
        rec = ReadWordRecord(w.list, static_cast<std::int64_t>(s.currentRecord) + 1, spare);
        if (rec == nullptr || ComparePrefix(rec, kWordFieldLength, k) != 0) return NotFound(s);
        ++s.currentRecord;
    } while (SameWordAndEntry(rec, w.lastRecord.data()));
    return Returned(p, rec);
}

}  // namespace fehrest
