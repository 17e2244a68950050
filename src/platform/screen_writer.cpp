// The terminal update: scroll detection, cell diff, pen and cursor tracking.
#include "platform/screen_writer.h"

#include <algorithm>
#include <cstring>

namespace fehrest {
namespace {

constexpr int kRows = 25, kColumns = 80;
constexpr int kMinScrolledRows = 3;  // fewer are cheaper drawn than scrolled
constexpr int kMaxWrittenGap = 4;    // longer gaps are seldom shorter written than skipped
constexpr std::uint32_t kBlankLook = 0x10000u, kGlyphLook = 0x20000u;
constexpr std::uint8_t kBackgroundBits = 0x70;

int Cell(int y, int x) {
    return y * kColumns + x;
}

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

bool IsBlank(std::uint8_t glyph) {
    return glyph == ' ';
}

// A blank looks alike whatever its foreground, bold and blink: only its
// background and reverse video show.
std::uint32_t LookOf(const ScreenWriter& w, std::uint8_t glyph, std::uint8_t attr) {
    if (IsBlank(glyph)) return w.blankLooks[attr];
    return kGlyphLook | (static_cast<std::uint32_t>(glyph) << 8) | attr;
}

bool BlanksAlike(const CellStyle& a, const CellStyle& b) {
    return a.back == b.back && a.reverse == b.reverse;
}

// Whether two blanks look alike exactly when their attributes' background
// bits agree: then a blank's look is those bits, made without a table.
bool BackgroundDecidesBlanks(const ScreenWriter& w) {
    for (int b = 0; b < 256; ++b)
        if (!BlanksAlike(w.styles[b], w.styles[b & kBackgroundBits])) return false;
    for (int a = 0; a <= kBackgroundBits; a += 16)
        for (int b = 0; b < a; b += 16)
            if (BlanksAlike(w.styles[a], w.styles[b])) return false;
    return true;
}

// Every cell of the image as a look; the loop the compiler can widen where
// the background bits make a blank's look.
void FillWanted(ScreenWriter& w, const std::uint8_t* cells) {
    const std::uint32_t bits = w.blankBits;
    if (bits == 0) {
        for (int i = 0; i < kRows * kColumns; ++i)
            w.wanted[i] = LookOf(w, cells[2 * i], cells[2 * i + 1]);
        return;
    }
    for (int i = 0; i < kRows * kColumns; ++i) {
        std::uint32_t glyph = cells[2 * i], attr = cells[2 * i + 1];
        w.wanted[i] =
            glyph == ' ' ? (kBlankLook | (attr & bits)) : (kGlyphLook | glyph << 8 | attr);
    }
}

bool SameBlank(const ScreenWriter& w, std::uint8_t a, std::uint8_t b) {
    return w.blankLooks[a] == w.blankLooks[b];
}

// What an erase or a scroll leaves in the cells with the pen as it is; 0
// where the terminal fills them in its own colours, which no image asks for.
std::uint32_t ErasedLook(const ScreenWriter& w) {
    if (!w.strings.backgroundErase || w.penAttr < 0 || w.styles[w.penAttr].reverse) return 0;
    return w.blankLooks[w.penAttr];
}

// ESC [ digits and semicolons m: such sequences join into one.
bool PlainSgr(const std::string& s) {
    if (s.size() < 4 || s[0] != '\x1b' || s[1] != '[' || s.back() != 'm') return false;
    return std::all_of(s.begin() + 2, s.end() - 1,
                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

struct Sgr {
    std::string& out;
    bool joinable = false;
    void Add(const std::string& piece) {
        if (piece.empty()) return;
        bool plain = PlainSgr(piece);
        if (plain && joinable) {
            out.back() = ';';
            out.append(piece, 2, std::string::npos);
        } else {
            out += piece;
        }
        joinable = plain;
    }
};

void SetPen(ScreenWriter& w, std::string& out, std::uint8_t attr) {
    if (w.penAttr == attr) return;
    const CellStyle& want = w.styles[attr];
    CellStyle now;  // the terminal's own colours, no attributes
    now.fore = now.back = -1;
    bool reset = w.penAttr < 0;
    if (!reset) {
        now = w.styles[w.penAttr];
        reset = (now.bold && !want.bold) || (now.blink && !want.blink) ||
                (now.reverse && !want.reverse);
    }
    Sgr sgr{out};
    if (reset) {
        sgr.Add(w.strings.normal);
        now = CellStyle{};
        now.fore = now.back = -1;
    }
    if (want.bold && !now.bold) sgr.Add(w.strings.bold);
    if (want.blink && !now.blink) sgr.Add(w.strings.blink);
    if (want.reverse && !now.reverse) sgr.Add(w.strings.reverse);
    if (w.depth != ColourDepth::kNone) {
        if (want.fore != now.fore && w.strings.fore) sgr.Add(w.strings.fore(want.fore));
        if (want.back != now.back && w.strings.back) sgr.Add(w.strings.back(want.back));
    }
    w.penAttr = attr;
}

// The pen for a cell: a blank keeps the pen when it would look the same.
void PenFor(ScreenWriter& w, std::string& out, const std::uint8_t* cell) {
    if (IsBlank(cell[0]) && w.penAttr >= 0 &&
        SameBlank(w, static_cast<std::uint8_t>(w.penAttr), cell[1]))
        return;
    SetPen(w, out, cell[1]);
}

// A cursor position; -1 where unknown. (Moves and draws take a `shift`: a
// screen row drawn from another row of the image, before a scroll moves it
// there, reads its cells that many cells on.)
struct Place {
    int row, col;
};

// Each parameterized string made once, on first use; null for a capability
// the terminal lacks.
const std::string* Made(std::string& slot, const std::function<std::string(int)>& make, int n) {
    if (!make) return nullptr;
    if (slot.empty()) slot = make(n);
    return slot.empty() ? nullptr : &slot;
}

const std::string* Column(ScreenWriter& w, int x) {
    return Made(w.made.column[x], w.strings.column, x);
}

const std::string* Right(ScreenWriter& w, int n) {
    return Made(w.made.right[n], w.strings.right, n);
}

const std::string* Erase(ScreenWriter& w, int n) {
    return Made(w.made.erase[n], w.strings.eraseChars, n);
}

const std::string* Nonempty(const std::string& s) {
    return s.empty() ? nullptr : &s;
}

// A step down that cannot scroll: not from a region's bottom nor the last line.
bool CanStepDown(const ScreenWriter& w, int row) {
    if (w.strings.down.empty() || row < 0 || row + 1 >= w.termLines) return false;
    return w.regionTop < 0 || row != w.regionBottom;
}

// The bytes of the cells from col up to x when they show already and the pen
// writes them as they are; 0 when one of them would change.
std::size_t WrittenThrough(const ScreenWriter& w, const std::uint8_t* cells, int shift, int y,
                           int col, int x) {
    if (w.penAttr < 0) return 0;
    std::size_t bytes = 0;
    for (int i = Cell(y, col); i < Cell(y, x); ++i) {
        const std::uint8_t* cell = &cells[2 * (i + shift)];
        if (w.shown[i] != w.wanted[i + shift]) return 0;
        if (cell[1] != w.penAttr &&
            !(IsBlank(cell[0]) && SameBlank(w, static_cast<std::uint8_t>(w.penAttr), cell[1])))
            return 0;
        bytes += w.glyphs[cell[0]].size();
    }
    return bytes;
}

// A way to move: the full move, up to two other strings, or writing over the
// cells between.
struct Move {
    std::string full;
    const std::string* first = nullptr;
    const std::string* second = nullptr;
    std::size_t through = 0;  // bytes of glyphs written over instead
    std::size_t size = 0;

    void Offer(const std::string* a) {
        if (a && a->size() < size) Take(a, nullptr, 0, a->size());
    }
    void Offer(const std::string* a, const std::string* b) {  // both or neither
        if (a && b && a->size() + b->size() < size) Take(a, b, 0, a->size() + b->size());
    }
    void Take(const std::string* a, const std::string* b, std::size_t glyphs, std::size_t n) {
        first = a;
        second = b;
        through = glyphs;
        size = n;
    }
};

// The shortest way from `from` to (y, x); cells null leaves out writing over
// cells, for estimates made before the cells show what they will.
Move BestMove(ScreenWriter& w, const std::uint8_t* cells, int shift, Place from, int y, int x) {
    const TerminalStrings& t = w.strings;
    Move best;
    best.full = t.moveTo(y, x);
    best.size = best.full.size();
    if (from.row == y) {
        if (x == 0) best.Offer(Nonempty(t.carriageReturn));
        best.Offer(Column(w, x));
        if (from.col >= 0 && x > from.col) {
            best.Offer(Right(w, x - from.col));
            std::size_t through = cells && x - from.col <= kMaxWrittenGap
                                      ? WrittenThrough(w, cells, shift, y, from.col, x)
                                      : 0;
            if (through > 0 && through < best.size) best.Take(nullptr, nullptr, through, through);
        }
    } else if (from.row + 1 == y && CanStepDown(w, from.row)) {
        // A step down keeps the column, even one left unknown at the margin.
        const std::string* down = &t.down;
        if (from.col == x) best.Offer(down);
        if (x == 0 && !t.carriageReturn.empty()) best.Offer(&t.carriageReturn, down);
        best.Offer(down, Column(w, x));
        if (from.col >= 0 && x > from.col) best.Offer(down, Right(w, x - from.col));
    }
    return best;
}

std::size_t MoveCost(ScreenWriter& w, Place from, int y, int x) {
    if (from.row == y && from.col == x) return 0;
    return BestMove(w, nullptr, 0, from, y, x).size;
}

void Append(const ScreenWriter& w, std::string& out, const Move& m, const std::uint8_t* cells,
            int shift, Place from, int x) {
    if (m.through) {
        for (int i = Cell(from.row, from.col); i < Cell(from.row, x); ++i)
            out += w.glyphs[cells[2 * (i + shift)]];
        return;
    }
    out += m.first ? *m.first : m.full;
    if (m.second) out += *m.second;
}

void MoveTo(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int shift, int y, int x) {
    if (w.row == y && w.col == x) return;
    if (y >= kRows || x >= kColumns) {  // beyond the image: only a full move knows the way
        out += w.strings.moveTo(y, x);
    } else {
        Place from{w.row, w.col};
        Append(w, out, BestMove(w, cells, shift, from, y, x), cells, shift, from, x);
    }
    w.row = y;
    w.col = x;
}

void SetRegion(ScreenWriter& w, std::string& out, int top, int bottom) {
    if (w.regionTop == top && w.regionBottom == bottom) return;
    out += w.strings.scrollRegion(top, bottom);
    w.regionTop = top;
    w.regionBottom = bottom;
    w.row = w.col = -1;  // setting a region homes the cursor
}

// A row's middle (without the frame and scroll bar columns at either end,
// which stay put while the rows between them move); 0 for a row not wholly
// known.
constexpr int kEdge = 2;

// Two looks at a time; the image's looks are never 0, so only a shown row
// needs the test for unknown cells.
std::uint64_t MiddleHash(const std::uint32_t* looks, int y) {
    const std::uint32_t* row = looks + Cell(y, kEdge);
    std::uint64_t h = 1469598103934665603ull;
    for (int x = 0; x < kColumns - 2 * kEdge; x += 2) {
        std::uint64_t pair;
        std::memcpy(&pair, row + x, sizeof pair);
        h = (h ^ pair) * 1099511628211ull;
    }
    return h | 1;  // never 0
}

void MarkStale(ScreenWriter& w, int y) {
    w.staleMiddles |= 1u << y;
}

std::uint64_t ShownMiddle(ScreenWriter& w, int y) {
    if (w.staleMiddles & (1u << y)) {
        const std::uint32_t* middle = &w.shown[Cell(y, kEdge)];
        bool known =
            std::find(middle, middle + kColumns - 2 * kEdge, 0u) == middle + kColumns - 2 * kEdge;
        w.shownMiddles[y] = known ? MiddleHash(w.shown.data(), y) : 0;
        w.staleMiddles &= ~(1u << y);
    }
    return w.shownMiddles[y];
}

// Screen row y shows image row `from`.
bool RowShows(const ScreenWriter& w, int y, int from) {
    return std::equal(&w.shown[Cell(y, 0)], &w.shown[Cell(y, 0)] + kColumns,
                      &w.wanted[Cell(from, 0)]);
}

struct Shift {
    int first = 0, last = -1, by = 0;  // new rows first..last were old rows + by
};

// The longest band of rows that moved by the same amount and do not show yet:
// row by row, the run of each shift that matches grows by one.
Shift FindShift(ScreenWriter& w, const bool* shown) {
    std::uint64_t was[kRows];
    for (int y = 0; y < kRows; ++y) was[y] = ShownMiddle(w, y);
    int run[2 * kRows] = {}, endsAt[2 * kRows];  // by a shift's place, by + kRows
    std::fill_n(endsAt, 2 * kRows, -2);
    Shift best;
    for (int y = 0; y < kRows; ++y) {
        std::uint64_t now = shown[y] ? 0 : MiddleHash(w.wanted.data(), y);
        if (now == 0) continue;
        for (int from = 0; from < kRows; ++from) {
            if (from == y || was[from] != now) continue;
            int k = from - y + kRows;
            run[k] = endsAt[k] == y - 1 ? run[k] + 1 : 1;
            endsAt[k] = y;
            if (run[k] > best.last - best.first + 1) best = {y - run[k] + 1, y, from - y};
        }
    }
    return best;
}

// Whether erasing the run of blanks at (y, x) is shorter than writing it:
// the erase leaves the cursor where it was, so add the move past the run to
// the next cell to draw, against the blanks and the move from the run's end.
bool ErasePays(ScreenWriter& w, int shift, int y, int x, int run) {
    const std::string* erase = Erase(w, run);
    std::size_t blanks = static_cast<std::size_t>(run) * w.glyphs[' '].size();
    if (!erase || erase->size() >= blanks) return false;
    int next = x + run;
    while (next < kColumns && w.shown[Cell(y, next)] == w.wanted[Cell(y, next) + shift]) ++next;
    if (next == kColumns) return true;
    return erase->size() + MoveCost(w, {y, x}, y, next) <
           blanks + MoveCost(w, {y, x + run}, y, next);
}

// The blanks from cell i of the image that one erase draws, 0 where the
// terminal cannot erase in colour; erased cells take the background but not
// reverse video.
int ErasableRun(const ScreenWriter& w, const std::uint8_t* cells, int i, int x) {
    const std::uint8_t* cell = &cells[2 * i];
    if (!IsBlank(cell[0]) || !w.strings.backgroundErase || !w.strings.eraseChars ||
        w.styles[cell[1]].reverse)
        return 0;
    int run = 0;
    while (x + run < kColumns && w.wanted[i + run] == w.wanted[i]) ++run;
    return run;
}

// Draws the cells of screen row y that differ from image row `from`.
void DrawRow(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int y, int from) {
    if (RowShows(w, y, from)) return;
    const int shift = Cell(from - y, 0);
    for (int x = 0; x < kColumns; ++x) {
        int i = Cell(y, x);
        if (w.shown[i] == w.wanted[i + shift]) continue;
        if (w.strings.lastCellScrolls && y == w.termLines - 1 && x == w.termColumns - 1) continue;
        const std::uint8_t* cell = &cells[2 * (i + shift)];
        int run = ErasableRun(w, cells, i + shift, x);
        MoveTo(w, out, cells, shift, y, x);
        PenFor(w, out, cell);
        if (run > 1 && ErasePays(w, shift, y, x, run)) {
            if (x + run > kEdge && x < kColumns - kEdge) MarkStale(w, y);
            out += *Erase(w, run);
            std::copy_n(&w.wanted[i + shift], run, &w.shown[i]);
            x += run - 1;
            continue;
        }
        if (x >= kEdge && x < kColumns - kEdge) MarkStale(w, y);
        out += w.glyphs[cell[0]];
        w.shown[i] = w.wanted[i + shift];
        if (++w.col >= w.termColumns) {  // at the margin: the column is unsure
            w.col = -1;
            if (w.strings.lastCellScrolls) w.row = -1;
        }
    }
}

// Sets the pen so that what an erase or a scroll brings into the image's
// cells first..first+count-1 are the blanks most of them want.
void SetPenForBlanks(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int first,
                     int count) {
    if (!w.strings.backgroundErase) return;
    int tally[256] = {};
    std::uint32_t best = 0;
    int bestCount = 0, bestAttr = -1;
    for (int i = first; i < first + count; ++i) {
        std::uint8_t attr = cells[2 * i + 1];
        if (!IsBlank(cells[2 * i]) || w.styles[attr].reverse) continue;
        std::uint32_t look = w.blankLooks[attr];
        if (++tally[look & 0xFF] > bestCount) {
            bestCount = tally[look & 0xFF];
            best = look;
            bestAttr = attr;
        }
    }
    if (bestCount == 0 || ErasedLook(w) == best) return;
    // The first cell drawn after the erase may share the background: one pen
    // for both.
    for (int i = first; i < first + count; ++i) {
        if (w.wanted[i] == best) continue;
        std::uint8_t attr = cells[2 * i + 1];
        if (!w.styles[attr].reverse && w.blankLooks[attr] == best) bestAttr = attr;
        break;
    }
    SetPen(w, out, static_cast<std::uint8_t>(bestAttr));
}

// A clear in the colours of most blanks leaves them drawn, but only where the
// terminal is the image's size: beyond it the terminal keeps its own colours.
void Clear(ScreenWriter& w, std::string& out, const std::uint8_t* cells) {
    w.penAttr = -1;
    if (w.termLines == kRows && w.termColumns == kColumns)
        SetPenForBlanks(w, out, cells, 0, kRows * kColumns);
    if (w.penAttr < 0) out += w.strings.normal;
    out += w.strings.clear;
    w.shown.fill(ErasedLook(w));
    w.staleMiddles = ~0u;
    w.row = w.col = 0;
    w.cleared = true;
}

bool CanScroll(const ScreenWriter& w) {
    return w.strings.scrollRegion && !w.strings.scrollUp.empty() && !w.strings.scrollDown.empty();
}

// The first cell of rows first..last that the blanks an erase leaves will not
// show: where drawing the new rows starts.
Place FirstToDraw(const ScreenWriter& w, int first, int last) {
    std::uint32_t erased = ErasedLook(w);
    for (int i = Cell(first, 0); i < Cell(last + 1, 0); ++i)
        if (w.wanted[i] != erased) return {i / kColumns, i % kColumns};
    return {first, 0};
}

// Scrolls the band and moves the known image with it. The moved rows are
// mended first where they stand, the last mend next to the edge the scroll
// starts from; the pen is set so the rows the scroll brings in come as the
// blanks they want; then the scroll goes either by the region's own count
// from wherever the cursor is or by single steps from the edge row.
void ScrollBand(ScreenWriter& w, std::string& out, const std::uint8_t* cells, const Shift& s) {
    const bool up = s.by > 0;
    const int n = up ? s.by : -s.by;
    const int top = up ? s.first : s.first + s.by, bottom = up ? s.last + s.by : s.last;
    const int firstNew = up ? bottom - n + 1 : top, edge = up ? bottom : top;
    SetRegion(w, out, top, bottom);
    if (up)
        for (int y = s.first; y <= s.last; ++y) DrawRow(w, out, cells, y + s.by, y);
    else
        for (int y = s.last; y >= s.first; --y) DrawRow(w, out, cells, y + s.by, y);
    SetPenForBlanks(w, out, cells, Cell(firstNew, 0), n * kColumns);

    Place start = FirstToDraw(w, firstNew, firstNew + n - 1), now{w.row, w.col};
    const std::string& step = up ? w.strings.scrollUp : w.strings.scrollDown;
    std::size_t stepped =
        MoveCost(w, now, edge, 0) + n * step.size() + MoveCost(w, {edge, 0}, start.row, start.col);
    const auto& by = up ? w.strings.scrollUpBy : w.strings.scrollDownBy;
    std::string counted = by ? by(n) : std::string();  // from anywhere; the cursor stays
    if (!counted.empty() && counted.size() + MoveCost(w, now, start.row, start.col) < stepped) {
        out += counted;
    } else {
        MoveTo(w, out, nullptr, 0, edge, 0);
        for (int k = 0; k < n; ++k) out += step;  // from the first column a step leaves it there
    }
    auto moveRow = [&w](int to, int from) {
        std::copy_n(&w.shown[Cell(from, 0)], kColumns, &w.shown[Cell(to, 0)]);
        w.shownMiddles[to] = ShownMiddle(w, from);
        w.staleMiddles &= ~(1u << to);
    };
    if (up)
        for (int y = top; y + n <= bottom; ++y) moveRow(y, y + n);
    else
        for (int y = bottom; y - n >= top; --y) moveRow(y, y - n);
    std::fill_n(&w.shown[Cell(firstNew, 0)], n * kColumns, ErasedLook(w));
    for (int y = firstNew; y < firstNew + n; ++y) MarkStale(w, y);
}

}  // namespace

void SetUpScreenWriter(ScreenWriter& w, ColourDepth depth, const char32_t* glyphOf) {
    w.depth = depth;
    for (int b = 0; b < 256; ++b) {
        w.glyphs[b] = Utf8(glyphOf[b]);
        w.styles[b] = StyleForAttr(static_cast<std::uint8_t>(b), depth);
    }
    w.blankBits = BackgroundDecidesBlanks(w) ? kBackgroundBits : 0;
    for (int b = 0; b < 256; ++b)
        w.blankLooks[b] =
            kBlankLook | (w.blankBits ? static_cast<std::uint32_t>(b & w.blankBits)
                                      : static_cast<std::uint32_t>((w.styles[b].back + 1) * 2 +
                                                                   (w.styles[b].reverse ? 1 : 0)));
    w.made = MadeStrings{};
    w.cleared = false;
}

std::string ForgetScreen(ScreenWriter& w) {
    std::string out;
    if (w.regionTop >= 0 && w.strings.scrollRegion)
        out = w.strings.scrollRegion(0, std::max(w.termLines, 1) - 1);
    w.regionTop = w.regionBottom = -1;
    w.cleared = false;
    w.penAttr = -1;
    w.row = w.col = -1;
    return out;
}

std::string UpdateScreen(ScreenWriter& w, const std::uint8_t* cells, int cursorRow, int cursorCol,
                         bool placeCursor) {
    std::string out;
    // The program asks again and again while it waits for a key: the same
    // image shows already.
    if (w.cleared && std::memcmp(cells, w.lastCells.data(), w.lastCells.size()) == 0) {
        if (placeCursor) MoveTo(w, out, cells, 0, cursorRow, cursorCol);
        return out;
    }
    std::memcpy(w.lastCells.data(), cells, w.lastCells.size());
    FillWanted(w, cells);
    if (!w.cleared) {
        Clear(w, out, cells);
    } else {
        bool shown[kRows];
        int differ = 0;
        for (int y = 0; y < kRows; ++y) differ += (shown[y] = RowShows(w, y, y)) ? 0 : 1;
        if (differ >= kMinScrolledRows && CanScroll(w)) {
            Shift s = FindShift(w, shown);
            if (s.last - s.first + 1 >= kMinScrolledRows) ScrollBand(w, out, cells, s);
        }
    }
    for (int y = 0; y < kRows && y < w.termLines; ++y) DrawRow(w, out, cells, y, y);
    if (placeCursor) MoveTo(w, out, cells, 0, cursorRow, cursorCol);
    return out;
}

}  // namespace fehrest
