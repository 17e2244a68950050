// The entry store over the index and result files: positioning a window's file
// by entry number and reading one entry into currentEntry.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "format/file_format.h"
#include "platform/file_io.h"
#include "records/browser_state.h"
#include "text/pstring.h"

namespace fehrest {

struct Program;
struct LevelTable;

// An entry as SetDefaults leaves currentEntry: blank text fields of their
// stored widths (98, 5, 3, 3), numbers 0.
IndexEntry BlankEntry();
// Whether the entry's text fields have those widths, as whole records leave
// them. Inline: the level test of every entry read asks it.
inline bool HasStoredWidths(const IndexEntry& e) {
    return e.title.length == kRecordTitleWidth && e.mainText.length == kRecordMainWidth &&
           e.subText.length == kRecordSubWidth && e.partText.length == kRecordPartWidth;
}

// The value of a stored number field (ParseNumberField, not inline).
std::int32_t NumberFieldValue(const std::uint8_t* field, int width);

// Opens the index file read-only (nothing writes it) into slot 0.
void OpenIndexFile(Program& p);
// Slot 0's entry count from the index file's size, and the main window's
// totals and the level positions counted from the level marks and numbers of
// its records (or remembered from a run on the same file).
void CountIndexEntries(Program& p);

// The entry store.
std::int32_t EntryIndexAt(Program& p, int slot);
void SeekEntry(Program& p, int slot, std::int32_t n);
void SeekRelative(Program& p, int slot, std::int32_t delta);
bool AtEnd(Program& p, int slot);
void ReadEntry(Program& p, int slot);

// The last text of a number field and its value: neighbouring entries
// mostly share their numbers, so a reader of many parses few.
struct RememberedField {
    std::uint64_t text = 0;  // the field's bytes
    int length = -1;         // none yet
    std::int32_t value = 0;
};

// The sub and part numbers of the records of a run, which neighbouring
// records mostly share: the eight bytes from the sub field to the record's end
// are compared in one step, and the fields parsed again only when those differ.
struct RememberedSubPart {
    std::uint64_t text = 0;
    bool known = false;
    std::int32_t subNo = 0, partNo = 0;
};
inline void SubPartOfRecord(RememberedSubPart& last, const std::uint8_t* raw) {
    static_assert(kRecordSubOffset + 8 <= kIndexRecordLength);
    std::uint64_t text;
    std::memcpy(&text, raw + kRecordSubOffset, 8);
    if (last.known && text == last.text) return;
    last = {text, true, ParseNumberField(raw + kRecordSubOffset, kRecordSubWidth),
            ParseNumberField(raw + kRecordPartOffset, kRecordPartWidth)};
}

// For readers that pass over many entries the level filter hides by their
// level mark alone (a page of main titles reads hundreds of entries): a whole
// index record read into currentEntry with only its index, hit mark and level
// mark set, the rest held back here until SettleEntry. The record is looked
// at where the file layer holds it, or copied into raw.
struct DeferredRecord {
    // Two buffers, so that the next record is read beside the held one: a
    // read that comes up short must find the held one still whole.
    std::uint8_t raw[2][kIndexRecordLength];
    int held = 0;
    bool pending = false;
    const std::uint8_t* heldAt = nullptr;  // the held record's bytes
    RememberedField main, sub, part;
    RememberedSubPart subPart;
};
// The sub and part numbers of the record held back, as SettleEntry would give
// them to an entry of the stored widths.
inline const RememberedSubPart& HeldSubPart(DeferredRecord& deferred) {
    SubPartOfRecord(deferred.subPart, deferred.heldAt);
    return deferred.subPart;
}
// ReadEntry, but a whole index record, read for slot 0 or named by a result
// entry, goes into `deferred`; anything else is read at once (what was held
// back settled first). Until SettleEntry, currentEntry has only its index,
// hit mark and level mark.
void ReadEntryDeferred(Program& p, int slot, DeferredRecord& deferred);
// ReadEntryDeferred, then on while the entry read is one the level mark
// hides and the file has more: as reading each in turn would leave things.
void ReadPastHidden(Program& p, int slot, DeferredRecord& deferred, const LevelTable& levels);
// currentEntry as ReadEntry would have left it.
void SettleEntry(Program& p, DeferredRecord& deferred);

// For the list drawing, which passes over a page of slot 0's records one
// after another and needs little of most: the next whole record where the
// file layer holds it already, looked at in place (counted as one read, the
// position moved past it); null at the end of the file, before a short record
// or where the file layer must fetch bytes, with nothing read. The records so
// read go into no entry: the reader ends its run with TakeWholeRecord for
// what currentEntry and previousEntry must hold, and sets slot 0's current.
// CanReadInPlace: slot 0 is read by whole records and currentEntry has the
// stored widths, so that such a run leaves things as reading entry by entry.
bool CanReadInPlace(Program& p);
inline const std::uint8_t* NextRecordInPlace(BrowserState& b) {
    return ReadInPlace(b.slots[0].file, kIndexRecordLength);
}
// An entry's fields as ReadEntry leaves them after reading a whole record
// over an entry of stored widths.
void TakeWholeRecord(IndexEntry& e, const std::uint8_t* raw, std::int32_t index);

// What a reader of many entries carries from one ReadEntryNumbers to the
// next: the title its entry still lacks, and the last text and value of each
// number field, which neighbouring entries mostly share.
struct EntryReading {
    // The offset in the index file of the record whose title currentEntry
    // lacks, -1 when it lacks none.
    std::int64_t titleAt = -1;
    RememberedField main, sub, part;
};

// ReadEntry of slot 0 for a reader that looks at numbers only and reads tens
// of thousands of entries (the global search): currentEntry gets all but its
// title, which is left to SettleTitle.
void ReadEntryNumbers(Program& p, EntryReading& reading);
// Gives e the title titleAt names, as ReadEntry would have left it; titleAt
// becomes -1.
void SettleTitle(Program& p, IndexEntry& e, std::int64_t& titleAt);

// For a reader that follows the numbers of many records without the store:
// true when the index is held in memory and made of whole records, with the
// table for their numbers made (else the reader goes through the store).
bool PrepareRecordNumbers(Program& p);
void DecodeRecordChunk(BrowserState& b, std::int32_t chunk);
inline const RecordNumbers& NumbersOfRecord(BrowserState& b, std::int32_t record) {
    const std::int32_t chunk = record >> kNumberChunkShift;
    if (!b.decodedChunks[static_cast<std::size_t>(chunk)]) DecodeRecordChunk(b, chunk);
    return b.recordNumbers[static_cast<std::size_t>(record)];
}
// Gives e the title and fields of an index record as reading it whole over an
// entry of stored widths would; slot 0's position stays.
void ReadRecordInto(Program& p, IndexEntry& e, std::int32_t record);

}  // namespace fehrest
