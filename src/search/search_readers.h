// The two ways the global search reads the index. Both leave currentEntry,
// previousEntry and slot 0 as reading every entry through the store would:
// StoreReader does read through the store (any index, damaged ones too);
// HeldIndexReader follows the decoded numbers of an index held in memory and
// fills the two entries only when asked to settle.
#pragma once

#include <cstdint>

#include "browser/index_store.h"

namespace fehrest {

struct Program;

// What the search looks at in an entry.
struct SearchEntry {
    std::int32_t index = 0;
    std::uint8_t levelMark = ' ';
    std::int32_t mainNo = 0, subNo = 0, partNo = 0;
};

struct StoreReader {
    Program* program = nullptr;
    EntryReading reading;
    // Where in the index file the title that previousEntry lacks is, -1 when
    // it lacks none.
    std::int64_t previousTitleAt = -1;
    SearchEntry current, previous;
};

struct HeldIndexReader {
    Program* program = nullptr;
    File* index = nullptr;
    BrowserState* browser = nullptr;
    std::int32_t count = 0;
    std::int64_t at = 0;           // slot 0's position in entries; may lie outside the index
    std::int32_t slotCurrent = 0;  // what the store keeps as slot 0's current entry
    SearchEntry current, previous;
    // The record each of the two was last read from; -1 when no read of this
    // search reached a record, so it holds what currentEntry held before.
    std::int32_t currentRecord = -1, previousRecord = -1;
    bool anyRead = false, previousKept = false;
    IndexEntry entryBefore;  // currentEntry as the search found it
};

// Starts a held-index reader when the index is held in memory and made of
// whole records and currentEntry has the stored widths; false otherwise.
bool StartHeldIndexReader(Program& p, HeldIndexReader& r);
void StartStoreReader(Program& p, StoreReader& r);

// The store's seeks and reads, and keeping the entry just read as the
// previous one.
void SeekEntry(StoreReader& r, std::int32_t n);
void SeekBack(StoreReader& r);  // one entry before slot 0's current entry
bool AtEnd(StoreReader& r);
void ReadOn(StoreReader& r);
void KeepAsPrevious(StoreReader& r);
// Gives currentEntry and previousEntry everything they lack so far.
void Settle(StoreReader& r);

void KeepAsPrevious(HeldIndexReader& r);
void Settle(HeldIndexReader& r);

// Inline: the search seeks and reads tens of thousands of entries.
inline bool AtEnd(const HeldIndexReader& r) {
    return r.at < 0 || r.at >= r.count;
}

// A seek of slot 0's file as the store makes it: counted, and failing as the
// file layer's seeks fail.
inline void CountSeek(HeldIndexReader& r) {
    if (OperationCounted(FileLayer().seeks)) FailOn("seek", *r.index);
}

inline void SeekEntry(HeldIndexReader& r, std::int32_t n) {
    CountSeek(r);
    r.at = n;
    r.slotCurrent = AtEnd(r) ? -1 : n;
}

// One entry before slot 0's current entry, as the store's relative seek.
inline void SeekBack(HeldIndexReader& r) {
    CountSeek(r);
    r.at = static_cast<std::int64_t>(r.slotCurrent) - 1;
}

inline void ReadOn(HeldIndexReader& r) {
    r.anyRead = true;
    if (AtEnd(r)) {
        r.current.index = -1;  // nothing read: the fields stay
        r.slotCurrent = -1;
        return;
    }
    FileLayerControl& layer = FileLayer();
    if (OperationCounted(layer.reads)) FailOn("read", *r.index);
    layer.bytesRead += kIndexRecordLength;
    const auto n = static_cast<std::int32_t>(r.at);
    const RecordNumbers& d = NumbersOfRecord(*r.browser, n);
    r.current = {n, d.levelMark, d.mainNo, d.subNo, d.partNo};
    r.currentRecord = n;
    r.slotCurrent = n;
    ++r.at;
}

}  // namespace fehrest
