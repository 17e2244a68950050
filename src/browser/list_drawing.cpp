// The list of the current window: its lines drawn from the entries the level
// filter shows, in the colours of their levels, with the found entry lit.
#include "browser/list_drawing.h"

#include <algorithm>

#include "browser/index_store.h"
#include "browser/level_filter.h"
#include "browser/level_positions.h"
#include "browser/result_positions.h"
#include "records/program.h"

namespace fehrest {

namespace {

constexpr int kHitMarkColumn = 79;

// Title bytes as glyphs in the current colours from the cursor on, within its
// row. A title is text of the code page; a control byte in it (a misaligned or
// damaged index puts line ends there) shows as its glyph instead of ringing,
// moving the cursor or scrolling the screen. Bytes straight from a record get
// the replacement reading an entry gives its title (the stored A shown as
// alef with madda).
template <bool FromRecord>
void WriteGlyphs(Console& c, const std::uint8_t* bytes, int n) {
    const int count = std::clamp(n, 0, std::max(0, kScreenColumns + 1 - c.cursorX));
    if (count == 0) return;
    std::uint8_t* cell = c.cells.data() + CellOffset(c.cursorX, c.cursorY);
    if (FromRecord)
        StoreCells(cell, bytes, count, Attr(c.fore, c.back), kStoredAlefMadda, kAlefMadda);
    else
        StoreCells(cell, bytes, count, Attr(c.fore, c.back));
    c.cursorX += count;
}

// The colours of a list line for an entry of these numbers.
void SetLineColours(Program& p, int s, std::int32_t index, std::int32_t subNo,
                    std::int32_t partNo) {
    const ScreenColours& col = p.colours;
    int fore = col.partTitleFore, back = col.partTitleBack;
    if (subNo == 0) {
        fore = col.mainTitleFore;
        back = col.mainTitleBack;
    } else if (partNo == 0) {
        fore = col.subTitleFore;
        back = col.subTitleBack;
    }
    if (s == 0 && index == p.words.state.foundEntry - 1) {
        fore |= 8;
        back = col.foundBack;
    }
    SetBack(p.console, back);
    SetFore(p.console, fore);
}

// Main titles keep a fixed window on the title; the others follow the
// horizontal scroll. The first title byte shown, from 1.
int FirstShownByte(const ScreenLayout& l, std::int32_t subNo) {
    return subNo > 0 ? l.scrollOffset : l.titleLength - l.listWidth;
}

// The title bytes of a list line from its first shown byte on, in the
// current colours.
template <bool FromRecord>
void WriteLineTitle(Program& p, int k, const std::uint8_t* title, int titleLength,
                    std::int32_t subNo) {
    const ScreenLayout& l = p.layout;
    GotoXY(p.console, l.listColumn, l.listTop + k - 1);
    const int from = FirstShownByte(l, subNo);
    const int shown = std::clamp(titleLength - (from - 1), 0, static_cast<int>(l.listWidth));
    WriteGlyphs<FromRecord>(p.console, title + (from - 1), shown);
}

// One list line for currentEntry on list row k (from 1).
void DrawEntryLine(Program& p, int s, int k) {
    Console& c = p.console;
    const ScreenLayout& l = p.layout;
    const IndexEntry& e = p.browser.currentEntry;
    SetLineColours(p, s, e.index, e.subNo, e.partNo);
    WriteLineTitle<false>(p, k, e.title.data(), e.title.length, e.subNo);
    if (s > 0) {
        SetBack(c, p.colours.hitMarkBack);
        SetFore(c, p.colours.hitMarkFore);
        GotoXY(c, kHitMarkColumn, l.listTop + k - 1);
        WriteChar(c, e.hitMark);
    }
}

void RememberShown(Program& p) {
    const IndexEntry& e = p.browser.currentEntry;
    IndexEntry& prev = p.browser.previousEntry;
    prev.title = e.title;
    prev.levelMark = e.levelMark;
    prev.mainNo = e.mainNo;
    prev.subNo = e.subNo;
    prev.partNo = e.partNo;
    prev.index = e.index;
}

}  // namespace

bool ShownAfterRead(Program& p, DeferredRecord& deferred, const LevelTable& levels) {
    if (deferred.pending) {
        const std::uint8_t mark = p.browser.currentEntry.levelMark;
        if (HiddenByMark(levels, mark)) return false;
        if (ShownByMark(levels, mark)) return true;
        // Settling gives numbers of the record's own fields only to an entry
        // whose fields have their stored widths.
        if (HasStoredWidths(p.browser.currentEntry)) {
            const RememberedSubPart& n = HeldSubPart(deferred);
            return IsVisible(levels, mark, n.subNo, n.partNo);
        }
    }
    SettleEntry(p, deferred);
    return IsVisible(p.browser.currentEntry, levels);
}

namespace {

// The main window's list from its records where the file layer holds them,
// each looked at in place: a page passes over many records and draws 21, and
// only the last read and the last shown need to become entries. Leaves
// currentEntry, previousEntry and the slot as reading entry by entry would;
// stops where a record is not at hand, for that reading to go on. Returns the
// lines drawn.
int DrawListInPlace(Program& p, const LevelTable& levels) {
    BrowserState& b = p.browser;
    WindowSlot& slot = b.slots[0];
    std::int32_t next = EntryIndexAt(p, 0);
    const std::uint8_t *lastRead = nullptr, *lastShown = nullptr;
    RememberedSubPart numbers;
    int k = 0;
    while (k < p.layout.listRows) {
        const std::uint8_t* raw = NextRecordInPlace(b);
        if (raw == nullptr) break;
        lastRead = raw;
        const std::int32_t index = next++;
        const std::uint8_t mark = raw[kRecordMarkOffset];
        if (HiddenByMark(levels, mark)) continue;
        SubPartOfRecord(numbers, raw);
        const std::int32_t subNo = numbers.subNo, partNo = numbers.partNo;
        if (!IsVisible(levels, mark, subNo, partNo)) continue;
        lastShown = raw;
        ++k;
        if (k == 1) slot.firstShown = index;
        slot.lastShown = index;
        SetLineColours(p, 0, index, subNo, partNo);
        WriteLineTitle<true>(p, k, raw, kRecordTitleWidth, subNo);
    }
    if (lastShown != nullptr) {
        TakeWholeRecord(b.currentEntry, lastShown, slot.lastShown);
        RememberShown(p);
    }
    if (lastRead != nullptr) {
        if (lastRead != lastShown) TakeWholeRecord(b.currentEntry, lastRead, next - 1);
        slot.current = next - 1;
    }
    return k;
}

// The main window's list from its level positions: only the shown entries
// are read, looked at in place where the file layer holds them, and the last
// entry of the index when the list ends before it. Leaves currentEntry,
// previousEntry and the slot as reading entry by entry would.
void DrawListByPositions(Program& p, std::uint32_t shown) {
    BrowserState& b = p.browser;
    WindowSlot& slot = b.slots[0];
    const LevelPositions& positions = b.levelPositions;
    const std::int32_t last = PositionedEntries(positions) - 1;
    std::int32_t from = EntryIndexAt(p, 0);
    if (from < 0) return;
    // The last shown record looked at in place, which becomes the entries
    // before anything reads past the file layer's memory.
    const std::uint8_t* held = nullptr;
    std::int32_t heldIndex = -1;
    auto settle = [&] {
        if (held == nullptr) return;
        TakeWholeRecord(b.currentEntry, held, heldIndex);
        RememberShown(p);
        held = nullptr;
    };
    int k = 0;
    while (k < p.layout.listRows) {
        const std::int32_t n = NextShownEntry(positions, shown, from);
        if (n > last) break;
        SeekEntry(p, 0, n);
        ++k;
        if (k == 1) slot.firstShown = n;
        slot.lastShown = n;
        from = n + 1;
        if (const std::uint8_t* raw = NextRecordInPlace(b)) {
            RememberedSubPart numbers;
            SubPartOfRecord(numbers, raw);
            SetLineColours(p, 0, n, numbers.subNo, numbers.partNo);
            WriteLineTitle<true>(p, k, raw, kRecordTitleWidth, numbers.subNo);
            held = raw;
            heldIndex = n;
            continue;
        }
        settle();
        ReadEntry(p, 0);
        DrawEntryLine(p, 0, k);
        RememberShown(p);
    }
    settle();
    // Reading on would have met no shown entry up to the end of the index.
    if (k < p.layout.listRows && from <= last) {
        SeekEntry(p, 0, last);
        ReadEntry(p, 0);
    }
}

// A result window's list from its level positions: only the shown entries
// are read, and the last entry of the file when the list ends before it.
// Leaves currentEntry, previousEntry and both slots as reading entry by entry
// would.
void DrawListByResultPositions(Program& p, int s, std::uint32_t shown) {
    WindowSlot& slot = p.browser.slots[s];
    const LevelPositions& positions = slot.levelPositions;
    const std::int32_t last = PositionedEntries(positions) - 1;
    std::int32_t from = EntryIndexAt(p, s);
    if (from < 0) return;
    bool lastShown = LastReadShown(p);
    int k = 0;
    while (k < p.layout.listRows) {
        const std::int32_t n = NextShownResult(positions, shown, from, lastShown);
        if (n > last) break;
        SeekEntry(p, s, n);
        ReadEntry(p, s);
        ++k;
        if (k == 1) slot.firstShown = n;
        slot.lastShown = n;
        DrawEntryLine(p, s, k);
        RememberShown(p);
        from = n + 1;
    }
    // Reading on would have met no shown entry up to the end of the file.
    if (k < p.layout.listRows && from <= last) ReadAsWalkedTo(p, s, from, last);
}

}  // namespace

std::optional<std::uint32_t> PositionedShownClasses(Program& p, int s) {
    const BrowserState& b = p.browser;
    const LevelPositions& positions = b.levelPositions;
    if (s != 0 || positions.classes.empty() || !CanReadInPlace(p) ||
        FileSize(b.slots[0].file) !=
            static_cast<std::int64_t>(PositionedEntries(positions)) * kIndexRecordLength)
        return std::nullopt;
    const std::optional<std::uint32_t> shown = ShownClasses(p.levels);
    if (!shown || (positions.present & ~*shown) == 0) return std::nullopt;
    return shown;
}

void DrawList(Program& p, int s) {
    WindowSlot& slot = p.browser.slots[s];
    const LevelTable levels = LevelTableOf(p.levels);
    if (const auto shown = PositionedShownClasses(p, s)) {
        DrawListByPositions(p, *shown);
        return;
    }
    // The positions know the entries where they start; a file read from
    // inside one (left after a short last entry, the file grown since) is
    // read as it stands.
    if (const auto shown = PositionedResultClasses(p, s);
        shown && (AtEnd(p, s) || FilePosition(slot.file) ==
                                     kResultHeaderLength +
                                         std::int64_t{kResultEntryLength} * EntryIndexAt(p, s))) {
        DrawListByResultPositions(p, s, *shown);
        return;
    }
    int k = s == 0 && CanReadInPlace(p) ? DrawListInPlace(p, levels) : 0;
    DeferredRecord deferred;
    while (!AtEnd(p, s) && k < p.layout.listRows) {
        ReadPastHidden(p, s, deferred, levels);
        if (!ShownAfterRead(p, deferred, levels)) continue;
        SettleEntry(p, deferred);
        ++k;
        if (k == 1) slot.firstShown = p.browser.currentEntry.index;
        slot.lastShown = p.browser.currentEntry.index;
        DrawEntryLine(p, s, k);
        RememberShown(p);
    }
    SettleEntry(p, deferred);
}

}  // namespace fehrest
