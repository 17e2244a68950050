// The entry store: positions a window's file by entry number and reads one entry
// into currentEntry, through the result entry for result windows. A position
// before the first entry or past the last is allowed and reads nothing.
#include "browser/index_store.h"

#include <algorithm>
#include <vector>

#include "app/program.h"

namespace fehrest {

namespace {

constexpr int kTitleWidth = 98;
constexpr int kMainWidth = 5;
constexpr int kSubWidth = 3;
constexpr int kPartWidth = 3;
constexpr int kMarkOffset = kTitleWidth;

// The first byte of entry 0 and the width of one entry in a slot's file.
std::int64_t FirstEntryOffset(int slot) {
    return slot == 0 ? 0 : kResultHeaderLength;
}
std::int64_t EntryWidth(const Program& p, int slot) {
    return slot == 0 ? p.layout.recordLength : kResultEntryLength;
}

File& SlotFile(Program& p, int slot) {
    return p.browser.slots[slot].file;
}

void SeekToEntry(Program& p, int slot, std::int64_t n) {
    SeekFile(SlotFile(p, slot), FirstEntryOffset(slot) + EntryWidth(p, slot) * n);
}

bool IsDigit(std::uint8_t b) {
    return b >= '0' && b <= '9';
}

// Copies what a short read got over the start of a field; the rest keeps its
// old bytes.
template <int Cap>
void FillField(PStr<Cap>& field, const std::uint8_t*& from, std::size_t& got, int width) {
    int n = static_cast<int>(std::min<std::size_t>(got, width));
    std::copy(from, from + n, field.bytes.begin());
    from += n;
    got -= n;
}

// The result entry at the result file's position; a short read leaves the
// rest of the previous value, which starts as record 0.
ResultEntry ReadResultEntry(Program& p, int slot) {
    std::uint8_t raw[kResultEntryLength] = {};
    ReadBlock(SlotFile(p, slot), raw, sizeof raw);
    ResultEntry e;
    e.record = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(raw[0]) | static_cast<std::uint32_t>(raw[1]) << 8 |
        static_cast<std::uint32_t>(raw[2]) << 16 | static_cast<std::uint32_t>(raw[3]) << 24);
    e.levelMark = raw[4];
    e.kind = raw[5];
    return e;
}

}  // namespace

IndexEntry BlankEntry() {
    IndexEntry e;
    e.title.Assign(std::vector<std::uint8_t>(kTitleWidth, ' ').data(), kTitleWidth);
    e.levelMark = ' ';
    e.mainText = "     ";
    e.subText = "   ";
    e.partText = "   ";
    return e;
}

std::int32_t NumberFieldValue(const std::uint8_t* field, int width) {
    int i = 0;
    while (i < width && field[i] == ' ') ++i;
    bool negative = false;
    if (i < width && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    if (i == width) return 0;
    std::int64_t value = 0;
    for (; i < width; ++i) {
        if (!IsDigit(field[i])) return 0;
        value = std::min<std::int64_t>(value * 10 + (field[i] - '0'), INT32_MAX);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

void OpenIndexFile(Program& p) {
    p.browser.indexFileName = kIndexFileName;
    OpenFile(SlotFile(p, 0), p.browser.indexFileName.str(), OpenMode::kRead);
}

void CountIndexEntries(Program& p) {
    BrowserState& b = p.browser;
    File& file = SlotFile(p, 0);
    const std::int64_t width = p.layout.recordLength;
    const std::int64_t records = FileSize(file) / width;
    b.slots[0].entryCount = static_cast<std::int32_t>(std::min<std::int64_t>(records, INT32_MAX));
    b.partTotal = b.subTotal = b.mainTotal = 0;

    // Whole records in large blocks, so counting costs a few reads.
    const std::int64_t perBlock = 4096;
    std::vector<std::uint8_t> block(static_cast<std::size_t>(perBlock * width));
    for (std::int64_t first = 0; first < b.slots[0].entryCount; first += perBlock) {
        std::int64_t n = std::min<std::int64_t>(perBlock, b.slots[0].entryCount - first);
        std::size_t got =
            ReadAt(file, first * width, block.data(), static_cast<std::size_t>(n * width));
        for (std::int64_t r = 0; r * width + kMarkOffset < static_cast<std::int64_t>(got); ++r) {
            switch (block[static_cast<std::size_t>(r * width + kMarkOffset)]) {
                case '.':
                    ++b.partTotal;
                    break;
                case '/':
                    ++b.subTotal;
                    break;
                case '*':
                    ++b.mainTotal;
                    break;
                default:
                    break;
            }
        }
    }
}

std::int32_t EntryIndexAt(Program& p, int slot) {
    if (AtEnd(p, slot)) return -1;
    std::int64_t n =
        (FilePosition(SlotFile(p, slot)) - FirstEntryOffset(slot)) / EntryWidth(p, slot);
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
}

void SeekEntry(Program& p, int slot, std::int32_t n) {
    SeekToEntry(p, slot, n);
    p.browser.slots[slot].current = EntryIndexAt(p, slot);
}

void SeekRelative(Program& p, int slot, std::int32_t delta) {
    SeekToEntry(p, slot, static_cast<std::int64_t>(p.browser.slots[slot].current) + delta);
}

bool AtEnd(Program& p, int slot) {
    const File& file = SlotFile(p, slot);
    return AtEndOfFile(file) || FilePosition(file) < FirstEntryOffset(slot);
}

void ReadEntry(Program& p, int slot) {
    IndexEntry& e = p.browser.currentEntry;
    e.index = EntryIndexAt(p, slot);
    e.hitMark = 0;
    if (slot > 0) {
        bool inside = !AtEnd(p, slot);
        ResultEntry r = ReadResultEntry(p, slot);
        // Past its end a result file names no record, so nothing is read.
        SeekEntry(p, 0, inside ? r.record : -1);
        if (r.kind == 1) e.hitMark = '*';
    }

    std::uint8_t raw[kIndexRecordLength];
    File& index = SlotFile(p, 0);
    std::size_t got = AtEnd(p, 0) ? 0 : ReadBlock(index, raw, sizeof raw);
    const std::uint8_t* from = raw;
    FillField(e.title, from, got, kTitleWidth);
    if (got > 0) {
        e.levelMark = *from++;
        --got;
    }
    FillField(e.mainText, from, got, kMainWidth);
    FillField(e.subText, from, got, kSubWidth);
    FillField(e.partText, from, got, kPartWidth);

    // A branch-free loop the compiler vectorises: the global search reads
    // tens of thousands of entries.
    for (int i = 0; i < e.title.length; ++i)
        e.title.bytes[i] = e.title.bytes[i] == 0x41 ? 0x8D : e.title.bytes[i];
    e.mainNo = NumberFieldValue(e.mainText.data(), e.mainText.length);
    e.subNo = NumberFieldValue(e.subText.data(), e.subText.length);
    e.partNo = NumberFieldValue(e.partText.data(), e.partText.length);
    p.browser.slots[slot].current = e.index;
}

}  // namespace fehrest
