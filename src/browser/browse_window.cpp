// Drawing the current window and moving it. Every redraw starts from the saved
// main screen and reads the list from wherever the window's file stands, so a
// handler positions the file first and then asks the main loop for a redraw.
#include "browser/browse_window.h"

#include <algorithm>

#include "app/main_screen.h"
#include "app/program.h"
#include "browser/level_filter.h"
#include "persian/text_order.h"
#include "text/string_utils.h"

namespace fehrest {

namespace {

// Header pieces, code page bytes in visual order.
const Str kOpening = Bytes({0x5B, 0x20});                           // "[ "
const Str kPartLabel = Bytes({0x3A, 0x8F, 0xA5, 0x9B, 0x20});       // part:
const Str kSubLabel = Bytes({0x3A, 0xFC, 0xE4, 0xA4, 0xEA, 0x20});  // sub:
const Str kMainLabel = Bytes({0x3A, 0xFC, 0xF3, 0xAC, 0x90, 0x20, 0xA2, 0x90, 0xA2, 0xE3, 0x97,
                              0x20, 0x5D});  // ] number of main:
const Str kMainLabelResult = Bytes({0x3A, 0xFC, 0xF3, 0xAC, 0x90, 0x20, 0xA2, 0x90, 0xA2, 0xE3,
                                    0x97, 0x20, 0x5D, 0xCD, 0xCD, 0xCD, 0x5B});
const Str kSearchLabel = Bytes({0x3A, 0xFD, 0xF8, 0x9B, 0x97, 0xA8, 0x9B});  // search of:
const Str kNumberFrame = Bytes({0x5D, 0xCD, 0xCD, 0x5B});                    // ]══[

constexpr int kHeaderColumn = 4;
constexpr int kWindowNumberColumn = 76;
constexpr int kThumbTop = 4;
constexpr int kThumbSpan = 18;
constexpr int kScrollColumn = 80;
constexpr int kHitMarkColumn = 79;
constexpr std::uint8_t kArrowUp = 0x18, kArrowDown = 0x19;
constexpr std::uint8_t kArrowLitDown = 1, kArrowLitUp = 2;

WindowSlot& CurrentSlot(Program& p) {
    return p.browser.slots[p.browser.currentSlot];
}

// The search word of a result window as its header shows it.
Str PhraseField(const Str& phrase) {
    Str shown;
    if (!phrase.empty() && phrase[0] == '/') {
        shown.Assign(phrase.data() + 1, phrase.length - 1);
        shown.push_back('/');
    } else {
        shown = ReverseText(phrase);
    }
    return RightJustify(shown, 20);
}

// The header line, drawn on every redraw, is joined here and written as one
// text: the same cells as its pieces one after another.
struct HeaderLine {
    std::uint8_t bytes[512];  // room for every piece at its longest
    int length = 0;
    void Add(const std::uint8_t* data, int n) {
        n = std::min(n, static_cast<int>(sizeof bytes) - length);
        std::copy_n(data, n, bytes + length);
        length += n;
    }
    void Add(const Str& piece) { Add(piece.data(), piece.length); }
    void AddNumber(std::int32_t value, std::uint8_t width) {
        std::uint8_t digits[16];
        Add(digits, PersianNumberInto(value, width, digits));
    }
    // A main-window total: four digits right-justified, more when the count
    // has more (the totals are counted from the file, so a big index may have
    // more than four digits of them: the field widens rather than show a
    // wrong number).
    void AddTotal(std::int32_t total) {
        std::uint8_t digits[16];
        int n = PersianNumberInto(total, 0, digits);
        if (n < 4) n = PersianNumberInto(total, 4, digits);
        Add(digits, n);
    }
};

void DrawHeader(Program& p, int s) {
    Console& c = p.console;
    const BrowserState& b = p.browser;
    GotoXY(c, kHeaderColumn, p.layout.listTop - 1);
    HeaderLine line;
    line.Add(kOpening);
    if (s == 0) {
        line.AddTotal(b.partTotal);
        line.Add(kPartLabel);
        line.AddTotal(b.subTotal);
        line.Add(kSubLabel);
        line.AddTotal(b.mainTotal);
        line.Add(kMainLabel);
        WriteBytes(c, line.bytes, line.length);
        GotoXY(c, kWindowNumberColumn, p.layout.listTop - 1);
        static const Str kMainWindowNumber("[1]");
        WriteText(c, kMainWindowNumber);
        return;
    }
    const ResultHeader& h = b.slots[s].header;
    static const Str kClosing("]");
    line.AddNumber(h.partHits, 4);
    line.Add(kPartLabel);
    line.AddNumber(h.subHits, 4);
    line.Add(kSubLabel);
    line.AddNumber(h.mainHits, 4);
    line.Add(kMainLabelResult);
    line.Add(PhraseField(h.phrase));
    line.Add(kSearchLabel);
    line.Add(kNumberFrame);
    line.AddNumber(s + 1, 0);
    line.Add(kClosing);
    WriteBytes(c, line.bytes, line.length);
}

void DrawLitArrow(Program& p) {
    Console& c = p.console;
    const ScreenLayout& l = p.layout;
    if (p.loop.arrowLit != kArrowLitUp && p.loop.arrowLit != kArrowLitDown) return;
    SetBack(c, p.colours.scrollBack);
    SetFore(c, p.colours.arrowLitFore);
    if (p.loop.arrowLit == kArrowLitUp) {
        GotoXY(c, kScrollColumn, l.listTop);
        WriteChar(c, kArrowUp);
    } else {
        GotoXY(c, kScrollColumn, l.listTop + l.listRows - 1);
        WriteChar(c, kArrowDown);
    }
}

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

// Whether the level filter shows the entry just read. Where its level mark
// decides, the rest of it stays held back: a caller that draws it settles it.
bool ShownAfterRead(Program& p, DeferredRecord& deferred, const LevelTable& levels) {
    if (deferred.pending) {
        const std::uint8_t mark = p.browser.currentEntry.levelMark;
        if (HiddenByMark(levels, mark)) return false;
        if (ShownByMark(levels, mark)) return true;
    }
    SettleEntry(p, deferred);
    return IsVisible(p.browser.currentEntry, levels);
}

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

void DrawList(Program& p, int s) {
    WindowSlot& slot = p.browser.slots[s];
    const LevelTable levels = LevelTableOf(p.levels);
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

void DrawThumb(Program& p, int s) {
    const WindowSlot& slot = p.browser.slots[s];
    Console& c = p.console;
    SetBack(c, p.colours.scrollBack);
    SetFore(c, p.colours.scrollFore);
    GotoXY(c, kScrollColumn, ThumbRow(slot.firstShown, slot.entryCount));
    WriteChar(c, p.layout.thumbChar);
}

void AskRedraw(Program& p, std::uint8_t arrow) {
    p.loop.arrowLit = arrow;
    p.loop.keyLoop = false;
}

}  // namespace

int ThumbRow(std::int32_t firstShown, std::int32_t entryCount) {
    // A window of one entry or none has no span to divide; a first line past
    // the last entry (a short record at the end) stays on the track.
    if (entryCount <= 1) return kThumbTop;
    std::int64_t t = static_cast<std::int64_t>(firstShown) * kThumbSpan / (entryCount - 1);
    return kThumbTop + static_cast<int>(std::clamp<std::int64_t>(t, 0, kThumbSpan));
}

void DrawWindow(Program& p) {
    Console& c = p.console;
    const int s = p.browser.currentSlot;
    RestoreScreen(c, p.screenImage);
    SetBack(c, p.colours.screenBack);
    SetFore(c, p.colours.frameFore);
    DrawHeader(p, s);
    DrawLitArrow(p);
    DrawSearchLine(p);
    SetBack(c, p.colours.screenBack);
    DrawList(p, s);
    DrawThumb(p, s);
}

void GoHome(Program& p) {
    if (CurrentSlot(p).firstShown == 0) return;
    SeekEntry(p, p.browser.currentSlot, 0);
    AskRedraw(p, kArrowLitUp);
}

void PageDown(Program& p) {
    SeekEntry(p, p.browser.currentSlot, CurrentSlot(p).lastShown);
    AskRedraw(p, kArrowLitDown);
}

// Counts shown entries back from the first line, which counts itself, so the
// new page ends with the old first line.
void PageUp(Program& p) {
    const int s = p.browser.currentSlot;
    WindowSlot& slot = CurrentSlot(p);
    if (slot.firstShown <= 0) return;
    ShowMessage(p, Str(), 0);
    SeekEntry(p, s, slot.firstShown);
    DeferredRecord deferred;
    const LevelTable levels = LevelTableOf(p.levels);
    int k = 0;
    while (k < p.layout.listRows && slot.current > 0) {
        ReadEntryDeferred(p, s, deferred);
        if (ShownAfterRead(p, deferred, levels)) ++k;
        SeekRelative(p, s, -1);
    }
    SettleEntry(p, deferred);
    SeekEntry(p, s, slot.current);
    AskRedraw(p, kArrowLitUp);
}

// The nearest shown entry before the first line, or entry 0.
void LineUp(Program& p) {
    const int s = p.browser.currentSlot;
    WindowSlot& slot = CurrentSlot(p);
    if (slot.firstShown <= 0) return;
    ShowMessage(p, Str(), 0);
    SeekEntry(p, s, slot.firstShown - 1);
    DeferredRecord deferred;
    const LevelTable levels = LevelTableOf(p.levels);
    ReadEntryDeferred(p, s, deferred);
    while (!ShownAfterRead(p, deferred, levels) && slot.current > 0) {
        SeekRelative(p, s, -1);
        ReadEntryDeferred(p, s, deferred);
    }
    SettleEntry(p, deferred);
    SeekEntry(p, s, slot.current);
    AskRedraw(p, kArrowLitUp);
}

// Hidden entries need no scan here: the list drawing skips them.
void LineDown(Program& p) {
    const int s = p.browser.currentSlot;
    SeekEntry(p, s, CurrentSlot(p).firstShown + 1);
    if (EntryIndexAt(p, s) >= 0) AskRedraw(p, kArrowLitDown);
}

void ScrollLeft(Program& p) {
    if (p.layout.scrollOffset <= 1) return;
    --p.layout.scrollOffset;
    SeekEntry(p, p.browser.currentSlot, CurrentSlot(p).firstShown);
    p.loop.keyLoop = false;
}

void ScrollRight(Program& p) {
    if (p.layout.scrollOffset >= p.layout.titleLength - p.layout.listWidth) return;
    ++p.layout.scrollOffset;
    SeekEntry(p, p.browser.currentSlot, CurrentSlot(p).firstShown);
    p.loop.keyLoop = false;
}

}  // namespace fehrest
