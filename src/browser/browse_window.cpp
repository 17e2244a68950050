// Drawing the current window and moving it. Every redraw starts from the saved
// main screen and reads the list from wherever the window's file stands, so a
// handler positions the file first and then asks the main loop for a redraw.
#include "browser/browse_window.h"

#include <algorithm>

#include "browser/index_store.h"
#include "browser/level_filter.h"
#include "browser/level_positions.h"
#include "browser/list_drawing.h"
#include "browser/result_positions.h"
#include "console/message_line.h"
#include "persian/search_line.h"
#include "persian/text_order.h"
#include "records/program.h"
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
    JoinedHeader& joined;
    void Add(const std::uint8_t* data, int n) {
        n = std::min(n, static_cast<int>(joined.bytes.size()) - joined.length);
        std::copy_n(data, n, joined.bytes.data() + joined.length);
        joined.length += n;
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

void JoinHeader(JoinedHeader& joined, int s, const ResultHeader& h) {
    HeaderLine line{joined};
    joined.length = 0;
    line.Add(kOpening);
    const auto [part, sub, main] = joined.numbers;
    if (s == 0) {
        line.AddTotal(part);
        line.Add(kPartLabel);
        line.AddTotal(sub);
        line.Add(kSubLabel);
        line.AddTotal(main);
        line.Add(kMainLabel);
        return;
    }
    static const Str kClosing("]");
    line.AddNumber(part, 4);
    line.Add(kPartLabel);
    line.AddNumber(sub, 4);
    line.Add(kSubLabel);
    line.AddNumber(main, 4);
    line.Add(kMainLabelResult);
    line.Add(PhraseField(h.phrase));
    line.Add(kSearchLabel);
    line.Add(kNumberFrame);
    line.AddNumber(s + 1, 0);
    line.Add(kClosing);
}

// Joined again only when the window or what its header shows has changed
// since the last redraw.
void DrawHeader(Program& p, int s) {
    Console& c = p.console;
    BrowserState& b = p.browser;
    const ResultHeader& h = b.slots[s].header;
    const std::array<std::int32_t, 3> numbers =
        s == 0 ? std::array{b.partTotal, b.subTotal, b.mainTotal}
               : std::array{h.partHits, h.subHits, h.mainHits};
    JoinedHeader& joined = b.joinedHeader;
    if (joined.slot != s || joined.numbers != numbers || (s > 0 && joined.phrase != h.phrase)) {
        joined.slot = s;
        joined.numbers = numbers;
        joined.phrase = s > 0 ? h.phrase : Str();
        JoinHeader(joined, s, h);
    }
    GotoXY(c, kHeaderColumn, p.layout.listTop - 1);
    WriteBytes(c, joined.bytes.data(), joined.length);
    if (s == 0) {
        GotoXY(c, kWindowNumberColumn, p.layout.listTop - 1);
        static const Str kMainWindowNumber("[1]");
        WriteText(c, kMainWindowNumber);
    }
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

void DrawThumb(Program& p, int s) {
    const WindowSlot& slot = p.browser.slots[s];
    Console& c = p.console;
    SetBack(c, p.colours.scrollBack);
    SetFore(c, p.colours.scrollFore);
    GotoXY(c, kScrollColumn, ThumbRow(slot.firstShown, slot.entryCount));
    WriteChar(c, p.layout.thumbChar);
}

// Slot 0 at entry n, with n read into currentEntry: where a walk back over
// the entries one by one stops.
void SeekToShown(Program& p, std::int32_t n) {
    SeekEntry(p, 0, n);
    ReadEntry(p, 0);
    SeekEntry(p, 0, n);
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
    // The saved screen whole, the list painted over it: one copy costs less
    // than a copy for each stretch of cells the list leaves.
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
    ShowMessage(p.console, p.colours, Str(), 0);
    if (const auto shown = PositionedShownClasses(p, s)) {
        // The listRows-th shown entry back, or entry 0, read as the walk back
        // would leave it.
        std::int32_t n = slot.firstShown;
        for (int k = 0; k < p.layout.listRows && n > 0; ++k) {
            n = PreviousShownEntry(p.browser.levelPositions, *shown, n);
            if (n < 0) n = 0;
            if (k + 1 < p.layout.listRows && n > 0) --n;
        }
        SeekToShown(p, n);
        AskRedraw(p, kArrowLitUp);
        return;
    }
    if (const auto shown = PositionedResultClasses(p, s);
        shown && p.layout.listRows > 0 &&
        slot.firstShown < PositionedEntries(slot.levelPositions)) {
        // The walk back reads the first line, then each entry before it, up
        // to the listRows-th shown one or entry 0.
        const LevelPositions& positions = slot.levelPositions;
        bool lastShown = LastReadShown(p);
        std::int32_t stop = slot.firstShown;
        for (int k = 0; k < p.layout.listRows; ++k) {
            const std::int32_t found = PreviousShownResult(positions, *shown, stop, lastShown);
            if (found <= 0) {
                stop = 0;
                break;
            }
            stop = k + 1 < p.layout.listRows ? found - 1 : found;
        }
        ReadAsWalkedTo(p, s, slot.firstShown, stop);
        SeekEntry(p, s, slot.current);
        AskRedraw(p, kArrowLitUp);
        return;
    }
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
    ShowMessage(p.console, p.colours, Str(), 0);
    if (const auto shown = PositionedShownClasses(p, s)) {
        const std::int32_t n =
            PreviousShownEntry(p.browser.levelPositions, *shown, slot.firstShown - 1);
        SeekToShown(p, std::max(n, 0));
        AskRedraw(p, kArrowLitUp);
        return;
    }
    if (const auto shown = PositionedResultClasses(p, s);
        shown && slot.firstShown <= PositionedEntries(slot.levelPositions)) {
        const std::int32_t start = slot.firstShown - 1;
        bool lastShown = LastReadShown(p);
        const std::int32_t n = PreviousShownResult(slot.levelPositions, *shown, start, lastShown);
        ReadAsWalkedTo(p, s, start, std::max(n, 0));
        SeekEntry(p, s, slot.current);
        AskRedraw(p, kArrowLitUp);
        return;
    }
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
