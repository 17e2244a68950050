// The entry store: positions a window's file by entry number and reads one entry
// into currentEntry, through the result entry for result windows. A position
// before the first entry or past the last is allowed and reads nothing.
#include "browser/index_store.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "browser/level_filter.h"
#include "browser/level_positions.h"
#include "browser/level_totals_cache.h"
#include "records/program.h"

namespace fehrest {

namespace {

constexpr int kTitleWidth = kRecordTitleWidth;
constexpr int kMainWidth = kRecordMainWidth;
constexpr int kSubWidth = kRecordSubWidth;
constexpr int kPartWidth = kRecordPartWidth;
constexpr int kMarkOffset = kRecordMarkOffset;
constexpr int kMainOffset = kRecordMainOffset;
constexpr int kSubOffset = kRecordSubOffset;
constexpr int kPartOffset = kRecordPartOffset;

// The first byte of entry 0 and the width of one entry in a slot's file.
// Always inline, as the slot's file: every entry read or passed over asks
// them, and a build with sanitizer checks would otherwise keep them calls.
[[gnu::always_inline]] inline std::int64_t FirstEntryOffset(int slot) {
    return slot == 0 ? 0 : kResultHeaderLength;
}
[[gnu::always_inline]] inline std::int64_t EntryWidth(const Program& p, int slot) {
    return slot == 0 ? p.layout.recordLength : kResultEntryLength;
}

[[gnu::always_inline]] inline File& SlotFile(Program& p, int slot) {
    return p.browser.slots[slot].file;
}

void SeekToEntry(Program& p, int slot, std::int64_t n) {
    SeekFile(SlotFile(p, slot), FirstEntryOffset(slot) + EntryWidth(p, slot) * n);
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

// ReadBlock of n bytes into buffer, but looked at where the file layer holds
// them all, without the copy: `bytes` is set to where they are.
std::size_t ReadBlockOrInPlace(File& file, std::uint8_t* buffer, std::size_t n,
                               const std::uint8_t*& bytes) {
    bytes = ReadInPlace(file, n);
    if (bytes != nullptr) return n;
    bytes = buffer;
    return ReadBlock(file, buffer, n);
}

// The result entry at the result file's position; a short read leaves the
// rest of the previous value, which starts as record 0.
ResultEntry ReadResultEntry(Program& p, int slot) {
    std::uint8_t buffer[kResultEntryLength] = {};
    const std::uint8_t* raw;
    ReadBlockOrInPlace(SlotFile(p, slot), buffer, sizeof buffer, raw);
    ResultEntry e;
    e.record = Int32Stored(raw);
    e.levelMark = raw[4];
    e.kind = raw[5];
    return e;
}

// The fields after the title from a whole record.
void FillNumberFields(IndexEntry& e, const std::uint8_t* raw) {
    e.levelMark = raw[kMarkOffset];
    std::memcpy(e.mainText.bytes.data(), raw + kMainOffset, kMainWidth);
    std::memcpy(e.subText.bytes.data(), raw + kSubOffset, kSubWidth);
    std::memcpy(e.partText.bytes.data(), raw + kPartOffset, kPartWidth);
}

// TitleByte over n bytes in place. Most titles hold no stored alef with
// madda, and those that do hold few: memchr finds them, where a test of every
// byte costs a compare each (under the fuzzer's coverage hooks, a call each).
void ReplaceStoredMarks(std::uint8_t* bytes, int n) {
    std::uint8_t* const end = bytes + n;
    for (std::uint8_t* at = bytes; at < end; ++at) {
        at = static_cast<std::uint8_t*>(std::memchr(at, kStoredAlefMadda, end - at));
        if (at == nullptr) return;
        *at = TitleByte(*at);
    }
}

void ReplaceTitleMarks(IndexEntry& e) {
    ReplaceStoredMarks(e.title.bytes.data(), e.title.length);
}

// A field's value, parsed again only when its text differs from the last one.
// Only fields of their stored width are remembered; those compare in one step.
template <int Cap>
std::int32_t RememberedValue(RememberedField& last, const PStr<Cap>& field) {
    static_assert(Cap <= 8);
    if (field.length != Cap) return NumberFieldValue(field.data(), field.length);
    std::uint64_t text = 0;
    std::memcpy(&text, field.data(), Cap);
    if (last.length != Cap || text != last.text) {
        last.length = Cap;
        last.text = text;
        last.value = ParseNumberField(field.data(), Cap);
    }
    return last.value;
}

void SetNumbers(IndexEntry& e) {
    // Every entry read for the screen comes here, nearly always with the
    // fields at their stored widths: those parse inline.
    if (e.mainText.length == kMainWidth && e.subText.length == kSubWidth &&
        e.partText.length == kPartWidth) {
        e.mainNo = ParseNumberField(e.mainText.data(), kMainWidth);
        e.subNo = ParseNumberField(e.subText.data(), kSubWidth);
        e.partNo = ParseNumberField(e.partText.data(), kPartWidth);
        return;
    }
    e.mainNo = NumberFieldValue(e.mainText.data(), e.mainText.length);
    e.subNo = NumberFieldValue(e.subText.data(), e.subText.length);
    e.partNo = NumberFieldValue(e.partText.data(), e.partText.length);
}

// A whole record over an entry whose title has its stored width, the common
// case: fixed-size copies, and 0x41 replaced after the title is copied.
void FillWholeRecord(IndexEntry& e, const std::uint8_t* raw) {
    std::memcpy(e.title.bytes.data(), raw, kTitleWidth);
    ReplaceStoredMarks(e.title.bytes.data(), kTitleWidth);
    FillNumberFields(e, raw);
}

// What a short read got goes over the start of the fields; the rest keeps its
// old bytes.
void FillPartOfRecord(IndexEntry& e, const std::uint8_t* raw, std::size_t got) {
    const std::uint8_t* from = raw;
    FillField(e.title, from, got, kTitleWidth);
    if (got > 0) {
        e.levelMark = *from++;
        --got;
    }
    FillField(e.mainText, from, got, kMainWidth);
    FillField(e.subText, from, got, kSubWidth);
    FillField(e.partText, from, got, kPartWidth);
    ReplaceTitleMarks(e);
}

}  // namespace

IndexEntry BlankEntry() {
    IndexEntry e;
    // Filled in place: every start makes two of these.
    e.title.length = kTitleWidth;
    std::fill_n(e.title.bytes.begin(), kTitleWidth, ' ');
    e.levelMark = ' ';
    e.mainText = "     ";
    e.subText = "   ";
    e.partText = "   ";
    return e;
}

std::int32_t NumberFieldValue(const std::uint8_t* field, int width) {
    // The stored widths spelled out, so that their loops unroll: tens of
    // thousands of fields are read in one global search.
    switch (width) {
        case kMainWidth:
            return ParseNumberField(field, kMainWidth);
        case kSubWidth:
            return ParseNumberField(field, kSubWidth);
        default:
            return ParseNumberField(field, width);
    }
}

void OpenIndexFile(Program& p) {
    p.browser.indexFileName = kIndexFileName;
    OpenFile(SlotFile(p, 0), p.browser.indexFileName.str(), OpenMode::kRead);
}

namespace {

// The totals, and the class of every record into `classes` when it is given
// (whole records of the stored width only).
LevelTotals TallyLevelMarks(File& file, std::int64_t width, std::int32_t entryCount,
                            std::vector<std::uint8_t>* classes) {
    // Whole records in blocks of 56 KB: a few dozen reads for a large index,
    // and no more memory than browsing needs. The block is filled by the read
    // alone, and the marks are tallied apart from the totals, which the
    // block's bytes could otherwise alias. A small index takes a block of
    // its own size, on the stack when it is a few pages at most.
    const std::int64_t perBlock = std::min<std::int64_t>(512, std::max(entryCount, 1));
    const auto blockBytes = static_cast<std::size_t>(perBlock * width);
    std::array<std::uint8_t, 4096> smallBlock;
    std::unique_ptr<std::uint8_t[]> largeBlock;
    if (blockBytes > smallBlock.size()) largeBlock.reset(new std::uint8_t[blockBytes]);
    std::uint8_t* const block = largeBlock ? largeBlock.get() : smallBlock.data();
    std::array<std::int32_t, 256> tally{};
    if (classes) classes->assign(static_cast<std::size_t>(entryCount), 0);
    // A title's own mark decides for it; the lines under a title mostly share
    // their sub and part fields, so the title level those give is found again
    // only when the bytes differ.
    std::uint64_t lastNumbers = 0;
    std::uint8_t derived = 0;
    bool known = false;
    for (std::int64_t first = 0; first < entryCount; first += perBlock) {
        std::int64_t n = std::min<std::int64_t>(perBlock, entryCount - first);
        std::size_t got = ReadAt(file, first * width, block, static_cast<std::size_t>(n * width));
        if (!classes) {
            for (std::size_t at = kMarkOffset; at < got; at += static_cast<std::size_t>(width))
                ++tally[block[at]];
            continue;
        }
        // A record the read did not reach (a file cut short meanwhile) keeps
        // class 0; the positions are then not used, as the size differs.
        std::uint8_t* into = classes->data() + first;
        for (std::size_t r = 0; (r + 1) * kIndexRecordLength <= got; ++r) {
            const std::uint8_t* raw = block + r * kIndexRecordLength;
            const std::uint8_t mark = raw[kMarkOffset];
            ++tally[mark];
            if (level_classes::IsTitleMark(mark)) {
                into[r] = LevelClassOf(mark, 0);
                continue;
            }
            std::uint64_t numbers;
            std::memcpy(&numbers, raw + kSubOffset, sizeof numbers);
            if (!known || numbers != lastNumbers) {
                derived = DerivedLevelClass(ParseNumberField(raw + kSubOffset, kSubWidth),
                                            ParseNumberField(raw + kPartOffset, kPartWidth));
                lastNumbers = numbers;
                known = true;
            }
            into[r] = LevelClassOf(mark, derived);
        }
        if (got % kIndexRecordLength > kMarkOffset)
            ++tally[block[got / kIndexRecordLength * kIndexRecordLength + kMarkOffset]];
    }
    return {tally['.'], tally['/'], tally['*']};
}

}  // namespace

void CountIndexEntries(Program& p) {
    BrowserState& b = p.browser;
    File& file = SlotFile(p, 0);
    const std::int64_t width = p.layout.recordLength;
    const std::int64_t records = FileSize(file) / width;
    const auto entryCount = static_cast<std::int32_t>(std::min<std::int64_t>(records, INT32_MAX));
    b.slots[0].entryCount = entryCount;
    b.levelPositions = LevelPositions{};
    const bool positioned = width == kIndexRecordLength;

    // The stamp is taken before the count: a file changed meanwhile has a
    // newer one, and the next run counts again.
    std::optional<FileStamp> stamp;
    if (!b.levelTotalsCache.empty() && positioned) stamp = StampOf(file);
    std::optional<RememberedLevels> levels;
    if (stamp) levels = CachedLevels(b.levelTotalsCache, *stamp, entryCount);
    if (!levels) {
        levels.emplace();
        levels->totals =
            TallyLevelMarks(file, width, entryCount, positioned ? &levels->classes : nullptr);
        if (stamp) {
            levels->stamp = *stamp;
            RememberLevels(b.levelTotalsCache, *levels);
        }
    }
    b.partTotal = levels->totals.part;
    b.subTotal = levels->totals.sub;
    b.mainTotal = levels->totals.main;
    b.levelPositions.classes = std::move(levels->classes);
    FinishLevelPositions(b.levelPositions);
}

namespace {

// EntryIndexAt for a position inside the file.
std::int32_t EntryIndexInside(Program& p, int slot) {
    const std::int64_t offset = FilePosition(SlotFile(p, slot)) - FirstEntryOffset(slot);
    const std::int64_t width = EntryWidth(p, slot);
    // Entries are mostly read one after another or just after a seek: the
    // current entry and the next spare a division, which costs more than the
    // rest of a read.
    const std::int64_t current = p.browser.slots[slot].current;
    std::int64_t n;
    if (offset == current * width)
        n = current;
    else if (offset == (current + 1) * width)
        n = current + 1;
    else
        n = offset / width;
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, INT32_MAX));
}

}  // namespace

std::int32_t EntryIndexAt(Program& p, int slot) {
    return AtEnd(p, slot) ? -1 : EntryIndexInside(p, slot);
}

void SeekEntry(Program& p, int slot, std::int32_t n) {
    SeekToEntry(p, slot, n);
    // Inside the file the position is entry n's own, so no division finds it.
    p.browser.slots[slot].current = AtEnd(p, slot) ? -1 : n;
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

    std::uint8_t buffer[kIndexRecordLength];
    const std::uint8_t* raw = buffer;
    File& index = SlotFile(p, 0);
    std::size_t got = AtEnd(p, 0) ? 0 : ReadBlockOrInPlace(index, buffer, sizeof buffer, raw);
    if (got == sizeof buffer && e.title.length == kTitleWidth)
        FillWholeRecord(e, raw);
    else
        FillPartOfRecord(e, raw, got);
    SetNumbers(e);
    p.browser.slots[slot].current = e.index;
}

namespace {

// Part of a record goes over the fields as they stand, so what was held back
// must be in them first.
void TakePartOfRecord(Program& p, DeferredRecord& deferred, const std::uint8_t* raw,
                      std::size_t got) {
    SettleEntry(p, deferred);
    FillPartOfRecord(p.browser.currentEntry, raw, got);
    SetNumbers(p.browser.currentEntry);
}

// The next record of slot 0 for a reader that holds one back: looked at in
// place where the file layer holds it, else read beside the held one, which
// is first copied out of the file layer's memory (the read may refill that).
// Sets `bytes` to where the record is; returns the count got.
std::size_t ReadForHolding(File& index, DeferredRecord& d, const std::uint8_t*& bytes) {
    bytes = ReadInPlace(index, kIndexRecordLength);
    if (bytes != nullptr) return kIndexRecordLength;
    if (d.pending && d.heldAt != d.raw[d.held]) {
        std::memcpy(d.raw[d.held], d.heldAt, kIndexRecordLength);
        d.heldAt = d.raw[d.held];
    }
    std::uint8_t* into = d.raw[1 - d.held];
    bytes = into;
    return ReadBlock(index, into, kIndexRecordLength);
}

// A whole record ReadForHolding got becomes the held one. It replaces every
// field, so the one held back before it needs no settling.
void Hold(DeferredRecord& d, const std::uint8_t* bytes) {
    if (bytes == d.raw[1 - d.held]) d.held = 1 - d.held;
    d.heldAt = bytes;
    d.pending = true;
}

}  // namespace

namespace {

// ReadEntry's read of slot 0's record at its position, with a whole record
// held back in `deferred`.
void ReadRecordDeferred(Program& p, DeferredRecord& deferred) {
    IndexEntry& e = p.browser.currentEntry;
    File& index = SlotFile(p, 0);
    const std::uint8_t* raw = deferred.raw[1 - deferred.held];
    const std::size_t got = AtEndOfFile(index) ? 0 : ReadForHolding(index, deferred, raw);
    if (got == kIndexRecordLength) {
        Hold(deferred, raw);
        e.levelMark = raw[kMarkOffset];
    } else {
        TakePartOfRecord(p, deferred, raw, got);
    }
}

}  // namespace

void ReadEntryDeferred(Program& p, int slot, DeferredRecord& deferred) {
    IndexEntry& e = p.browser.currentEntry;
    // A title of another length than the stored one takes no whole records.
    if (e.title.length != kTitleWidth) {
        SettleEntry(p, deferred);
        ReadEntry(p, slot);
        return;
    }
    if (slot > 0) {
        // The result entry is read as ReadEntry reads it, and the record it
        // names held back: a result window's hidden entries cost no more than
        // the main window's.
        e.index = EntryIndexAt(p, slot);
        e.hitMark = 0;
        const bool inside = !AtEnd(p, slot);
        const ResultEntry r = ReadResultEntry(p, slot);
        SeekEntry(p, 0, inside ? r.record : -1);
        if (r.kind == 1) e.hitMark = '*';
        ReadRecordDeferred(p, deferred);
        p.browser.slots[slot].current = e.index;
        return;
    }
    // Slot 0's entries start the file, so its end is the file's.
    e.index = AtEndOfFile(SlotFile(p, 0)) ? -1 : EntryIndexInside(p, 0);
    e.hitMark = 0;
    ReadRecordDeferred(p, deferred);
    p.browser.slots[0].current = e.index;
}

void ReadPastHidden(Program& p, int slot, DeferredRecord& deferred, const LevelTable& levels) {
    ReadEntryDeferred(p, slot, deferred);
    IndexEntry& e = p.browser.currentEntry;
    if (slot > 0) {
        while (deferred.pending && HiddenByMark(levels, e.levelMark) && !AtEnd(p, slot))
            ReadEntryDeferred(p, slot, deferred);
        return;
    }
    File& index = SlotFile(p, 0);
    // Only whole records of slot 0 are held back, and each read of one moves
    // exactly one entry on.
    while (deferred.pending && HiddenByMark(levels, e.levelMark) && !AtEndOfFile(index)) {
        const std::uint8_t* raw;
        const std::size_t got = ReadForHolding(index, deferred, raw);
        p.browser.slots[0].current = ++e.index;
        if (got == kIndexRecordLength) {
            Hold(deferred, raw);
            e.levelMark = raw[kMarkOffset];
            continue;
        }
        TakePartOfRecord(p, deferred, raw, got);
    }
}

void SettleEntry(Program& p, DeferredRecord& deferred) {
    if (!deferred.pending) return;
    IndexEntry& e = p.browser.currentEntry;
    FillWholeRecord(e, deferred.heldAt);
    e.mainNo = RememberedValue(deferred.main, e.mainText);
    e.subNo = RememberedValue(deferred.sub, e.subText);
    e.partNo = RememberedValue(deferred.part, e.partText);
    deferred.pending = false;
}

bool CanReadInPlace(Program& p) {
    return p.layout.recordLength == kIndexRecordLength && HasStoredWidths(p.browser.currentEntry);
}

void TakeWholeRecord(IndexEntry& e, const std::uint8_t* raw, std::int32_t index) {
    FillWholeRecord(e, raw);
    e.mainNo = ParseNumberField(raw + kMainOffset, kMainWidth);
    e.subNo = ParseNumberField(raw + kSubOffset, kSubWidth);
    e.partNo = ParseNumberField(raw + kPartOffset, kPartWidth);
    e.index = index;
    e.hitMark = 0;
}

void ReadEntryNumbers(Program& p, EntryReading& reading) {
    IndexEntry& e = p.browser.currentEntry;
    std::int64_t& titleAt = reading.titleAt;
    // A title of another length than the stored one is read the ordinary way.
    if (e.title.length != kTitleWidth) {
        SettleTitle(p, e, titleAt);
        ReadEntry(p, 0);
        return;
    }
    File& index = SlotFile(p, 0);
    e.index = EntryIndexAt(p, 0);
    e.hitMark = 0;
    const std::int64_t at = FilePosition(index);
    std::uint8_t buffer[kIndexRecordLength];
    const std::uint8_t* raw = buffer;
    std::size_t got = AtEnd(p, 0) ? 0 : ReadBlockOrInPlace(index, buffer, sizeof buffer, raw);
    if (got == sizeof buffer) {
        titleAt = at;
        FillNumberFields(e, raw);
    } else if (got > 0) {
        // Part of a record goes over the title as it stands, so that must be
        // there first.
        SettleTitle(p, e, titleAt);
        FillPartOfRecord(e, raw, got);
    } else if (titleAt < 0) {
        ReplaceTitleMarks(e);  // as ReadEntry does after a read that got nothing
    }
    e.mainNo = RememberedValue(reading.main, e.mainText);
    e.subNo = RememberedValue(reading.sub, e.subText);
    e.partNo = RememberedValue(reading.part, e.partText);
    p.browser.slots[0].current = e.index;
}

void SettleTitle(Program& p, IndexEntry& e, std::int64_t& titleAt) {
    if (titleAt < 0) return;
    std::uint8_t raw[kTitleWidth];
    std::size_t got = ReadAt(SlotFile(p, 0), titleAt, raw, sizeof raw);
    titleAt = -1;
    const std::uint8_t* from = raw;
    FillField(e.title, from, got, kTitleWidth);
    ReplaceTitleMarks(e);
}

bool PrepareRecordNumbers(Program& p) {
    BrowserState& b = p.browser;
    File& index = SlotFile(p, 0);
    const std::int64_t records = b.slots[0].entryCount;
    if (p.layout.recordLength != kIndexRecordLength ||
        FileSize(index) != records * kIndexRecordLength || !HeldWhole(index))
        return false;
    if (!b.recordNumbers) {
        b.recordNumbers.reset(new RecordNumbers[static_cast<std::size_t>(records) + 1]);
        b.decodedChunks.assign(static_cast<std::size_t>(records >> kNumberChunkShift) + 1, 0);
    }
    return true;
}

void DecodeRecordChunk(BrowserState& b, std::int32_t chunk) {
    File& index = b.slots[0].file;
    const std::int64_t first = static_cast<std::int64_t>(chunk) << kNumberChunkShift;
    const std::int64_t count =
        std::min<std::int64_t>(std::int64_t{1} << kNumberChunkShift, b.slots[0].entryCount - first);
    const std::int64_t offset = first * kIndexRecordLength;
    const std::size_t wanted = static_cast<std::size_t>(count * kIndexRecordLength);
    const std::size_t got = HeldCount(index, offset, wanted);
    const std::uint8_t* bytes = got > 0 ? HeldAt(index, offset, got) : nullptr;
    for (std::int64_t r = 0; r < count; ++r) {
        RecordNumbers& n = b.recordNumbers[static_cast<std::size_t>(first + r)];
        // Records a file cut short behind the program no longer has read as
        // blank ones.
        if (static_cast<std::size_t>((r + 1) * kIndexRecordLength) > got) {
            n = {' ', 0, 0, 0};
            continue;
        }
        const std::uint8_t* raw = bytes + r * kIndexRecordLength;
        n = {raw[kMarkOffset], ParseNumberField(raw + kMainOffset, kMainWidth),
             ParseNumberField(raw + kSubOffset, kSubWidth),
             ParseNumberField(raw + kPartOffset, kPartWidth)};
    }
    b.decodedChunks[static_cast<std::size_t>(chunk)] = 1;
}

void ReadRecordInto(Program& p, IndexEntry& e, std::int32_t record) {
    std::uint8_t raw[kIndexRecordLength];
    const std::size_t got = ReadAt(
        SlotFile(p, 0), static_cast<std::int64_t>(record) * kIndexRecordLength, raw, sizeof raw);
    if (got == sizeof raw && e.title.length == kTitleWidth)
        FillWholeRecord(e, raw);
    else
        FillPartOfRecord(e, raw, got);
    SetNumbers(e);
}

}  // namespace fehrest
