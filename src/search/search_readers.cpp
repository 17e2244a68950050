// The global search's two readers of the index: through the entry store, and
// over the decoded numbers of an index held in memory.
#include "search/search_readers.h"

#include "records/program.h"

namespace fehrest {

namespace {

SearchEntry Numbers(const IndexEntry& e) {
    return {e.index, e.levelMark, e.mainNo, e.subNo, e.partNo};
}

void TakeCurrent(StoreReader& r) {
    r.current = Numbers(r.program->browser.currentEntry);
}

// An entry as the search left it: from its record, or, when the search read
// no record for it, the entry the search began with.
void Materialize(HeldIndexReader& r, IndexEntry& into, const SearchEntry& e, std::int32_t record) {
    if (record >= 0)
        ReadRecordInto(*r.program, into, record);
    else
        into = r.entryBefore;
    into.index = e.index;
    into.hitMark = 0;
}

}  // namespace

void StartStoreReader(Program& p, StoreReader& r) {
    r = StoreReader{};
    r.program = &p;
    TakeCurrent(r);
    r.previous = Numbers(p.browser.previousEntry);
}

void SeekEntry(StoreReader& r, std::int32_t n) {
    SeekEntry(*r.program, 0, n);
}

void SeekBack(StoreReader& r) {
    SeekRelative(*r.program, 0, -1);
}

bool AtEnd(StoreReader& r) {
    return AtEnd(*r.program, 0);
}

void ReadOn(StoreReader& r) {
    ReadEntryNumbers(*r.program, r.reading);
    TakeCurrent(r);
}

void KeepAsPrevious(StoreReader& r) {
    BrowserState& b = r.program->browser;
    b.previousEntry = b.currentEntry;
    r.previousTitleAt = r.reading.titleAt;
    r.previous = r.current;
}

void Settle(StoreReader& r) {
    BrowserState& b = r.program->browser;
    SettleTitle(*r.program, b.currentEntry, r.reading.titleAt);
    SettleTitle(*r.program, b.previousEntry, r.previousTitleAt);
}

bool StartHeldIndexReader(Program& p, HeldIndexReader& r) {
    const BrowserState& b = p.browser;
    if (!HasStoredWidths(b.currentEntry)) return false;
    if (!PrepareRecordNumbers(p)) return false;
    r.program = &p;
    r.index = &p.browser.slots[0].file;
    r.browser = &p.browser;
    r.count = b.slots[0].entryCount;
    r.at = FilePosition(*r.index) / kIndexRecordLength;
    r.slotCurrent = b.slots[0].current;
    r.current = Numbers(b.currentEntry);
    r.previous = Numbers(b.previousEntry);
    r.currentRecord = r.previousRecord = -1;
    r.anyRead = r.previousKept = false;
    r.entryBefore = b.currentEntry;
    return true;
}

void KeepAsPrevious(HeldIndexReader& r) {
    r.previous = r.current;
    r.previousRecord = r.currentRecord;
    r.previousKept = true;
}

void Settle(HeldIndexReader& r) {
    Program& p = *r.program;
    BrowserState& b = p.browser;
    // Titles in currentEntry never hold the byte the store replaces, so an
    // entry the search read no record for keeps its title as it is.
    if (r.anyRead) Materialize(r, b.currentEntry, r.current, r.currentRecord);
    if (r.previousKept) Materialize(r, b.previousEntry, r.previous, r.previousRecord);
    b.slots[0].file.position = r.at * kIndexRecordLength;
    b.slots[0].current = r.slotCurrent;
}

}  // namespace fehrest
