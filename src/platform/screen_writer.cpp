// The terminal update: scroll detection, cell diff, pen and cursor tracking.
#include "platform/screen_writer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "platform/screen_looks.h"

namespace fehrest {
namespace {

using namespace looks;

constexpr int kMinScrolledRows = 3;        // fewer are cheaper drawn than scrolled
constexpr int kMaxWrittenGap = 4;          // longer gaps are seldom shorter written than skipped
constexpr std::size_t kOutReserve = 8192;  // most updates fit

Glyph Utf8(char32_t c) {
    if (c < 0x80) return {{static_cast<char>(c)}, 1};
    if (c < 0x800)
        return {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}, 2};
    return {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
             static_cast<char>(0x80 | (c & 0x3F))},
            3};
}

void Put(std::string& out, const Glyph& g) {
    out.append(g.bytes, g.size);
}

bool SameBlank(const ScreenWriter& w, std::uint8_t a, std::uint8_t b) {
    return w.blankLooks[a] == w.blankLooks[b];
}

// What an erase or a scroll leaves in the cells with the pen as it is;
// unknown where the terminal fills them in its own colours, which no image
// asks for.
Look ErasedLook(const ScreenWriter& w) {
    if (!w.strings.backgroundErase || w.penAttr < 0) return kUnknownLook;
    return w.erasedLooks[w.penAttr];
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
    void Add(const std::string* piece) {
        if (!piece || piece->empty()) return;
        bool plain = PlainSgr(*piece);
        if (plain && joinable) {
            out.back() = ';';
            out.append(*piece, 2, std::string::npos);
        } else {
            out += *piece;
        }
        joinable = plain;
    }
};

// Each parameterized string made once, on first use; null for a capability
// the terminal lacks.
const std::string* Made(std::string& slot, const std::function<std::string(int)>& make, int n) {
    if (!make) return nullptr;
    if (slot.empty()) slot = make(n);
    return slot.empty() ? nullptr : &slot;
}

// The same for a number that may be beyond the slots: made each time.
template <std::size_t N>
const std::string* MadeFor(std::array<std::string, N>& slots, std::string& spare,
                           const std::function<std::string(int)>& make, int n) {
    if (n >= 0 && n < static_cast<int>(N)) return Made(slots[n], make, n);
    spare.clear();
    return Made(spare, make, n);
}

const std::string* Fore(ScreenWriter& w, int colour) {
    return MadeFor(w.made.fore, w.made.spare, w.strings.fore, colour);
}

const std::string* Back(ScreenWriter& w, int colour) {
    return MadeFor(w.made.back, w.made.spare, w.strings.back, colour);
}

void MakePenChange(ScreenWriter& w, std::string& out, std::uint8_t attr) {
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
        sgr.Add(&w.strings.normal);
        now = CellStyle{};
        now.fore = now.back = -1;
    }
    if (want.bold && !now.bold) sgr.Add(&w.strings.bold);
    if (want.blink && !now.blink) sgr.Add(&w.strings.blink);
    if (want.reverse && !now.reverse) sgr.Add(&w.strings.reverse);
    if (w.depth != ColourDepth::kNone) {
        if (want.fore != now.fore) sgr.Add(Fore(w, want.fore));
        if (want.back != now.back) sgr.Add(Back(w, want.back));
    }
}

// The bytes of a change of pen stand alone (they join nothing written
// before them), so each change is made once and kept while it is asked for.
void SetPen(ScreenWriter& w, std::string& out, std::uint8_t attr) {
    if (w.penAttr == attr) return;
    PenChange& kept = w.made.penChanges[((w.penAttr + 1) * 37 + attr) % w.made.penChanges.size()];
    if (kept.from == w.penAttr && kept.to == attr) {
        out += kept.bytes;
    } else {
        const std::size_t start = out.size();
        MakePenChange(w, out, attr);
        kept.from = w.penAttr;
        kept.to = attr;
        kept.bytes.assign(out, start, std::string::npos);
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

// The full move to a cell, made once for each cell of the image.
const std::string& FullMove(ScreenWriter& w, int y, int x) {
    if (y < 0 || y >= kRows || x < 0 || x >= kColumns) {
        w.made.spare = w.strings.moveTo(y, x);
        return w.made.spare;
    }
    std::string& slot = w.made.moveTo[Cell(y, x)];
    if (slot.empty()) slot = w.strings.moveTo(y, x);
    return slot;
}

// A step down that cannot scroll: not from a region's bottom nor the last line.
bool CanStepDown(const ScreenWriter& w, int row) {
    if (w.strings.down.empty() || row < 0 || row + 1 >= w.termLines) return false;
    return w.regionTop < 0 || row != w.regionBottom;
}

// The shortest move from row `from` to row y that keeps the column; null
// where none gets there (a counted move stops at the edge of a region it
// starts in, or above it). A step, where it can be taken, is never longer
// than a count of one.
const std::string* Vertical(ScreenWriter& w, int from, int y) {
    const TerminalStrings& t = w.strings;
    const bool region = w.regionTop >= 0;
    if (y > from) {
        if (region && from <= w.regionBottom && y > w.regionBottom) return nullptr;
        if (y == from + 1 && CanStepDown(w, from)) return &t.down;
        return MadeFor(w.made.downBy, w.made.spare, t.downBy, y - from);
    }
    if (region && from >= w.regionTop && y < w.regionTop) return nullptr;
    // A step from the region's top would scroll it.
    if (y == from - 1 && from != w.regionTop && !t.up.empty()) return &t.up;
    return MadeFor(w.made.upBy, w.made.spare, t.upBy, from - y);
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
        bytes += w.glyphs[cell[0]].size;
    }
    return bytes;
}

// A way to move: one string (the full move to begin with), two, or writing
// over the cells between.
struct Move {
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
    best.first = &FullMove(w, y, x);
    best.size = best.first->size();
    if (from.row == y) {
        if (x == 0) best.Offer(Nonempty(t.carriageReturn));
        best.Offer(Column(w, x));
        if (from.col == x + 1) best.Offer(Nonempty(t.left));
        if (from.col >= 0 && x > from.col) {
            best.Offer(Right(w, x - from.col));
            std::size_t through = cells && x - from.col <= kMaxWrittenGap
                                      ? WrittenThrough(w, cells, shift, y, from.col, x)
                                      : 0;
            if (through > 0 && through < best.size) best.Take(nullptr, nullptr, through, through);
        }
    } else if (from.row >= 0 && from.row < w.termLines) {
        // Up or down keeps the column, even one left unknown at the margin.
        // Counted, and then along the row, it is seldom shorter than the full
        // move, and not looked for.
        const bool step = from.row + 1 == y || from.row == y + 1;
        const std::string* v = step || from.col == x || x == 0 ? Vertical(w, from.row, y) : nullptr;
        if (v) {
            if (from.col == x) best.Offer(v);
            if (x == 0 && !t.carriageReturn.empty()) best.Offer(&t.carriageReturn, v);
            if (step) {
                best.Offer(v, Column(w, x));
                if (from.col >= 0 && x > from.col) best.Offer(v, Right(w, x - from.col));
            }
        }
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
            Put(out, w.glyphs[cells[2 * (i + shift)]]);
        return;
    }
    out += *m.first;
    if (m.second) out += *m.second;
}

void MoveTo(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int shift, int y, int x) {
    if (w.row == y && w.col == x) return;
    if (y >= kRows || x >= kColumns) {  // beyond the image: only a full move knows the way
        out += FullMove(w, y, x);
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

void MarkStale(ScreenWriter& w, int y) {
    w.staleMiddles |= 1u << y;
}

// The hash of shown row y's middle, made again only where it went stale; 0
// for a row not wholly known.
std::uint64_t ShownMiddle(ScreenWriter& w, int y) {
    if (w.staleMiddles & (1u << y)) {
        const Look* middle = &w.shown[Cell(y, kEdge)];
        const Look* end = middle + kColumns - 2 * kEdge;
        w.shownMiddles[y] =
            std::find(middle, end, kUnknownLook) == end ? MiddleHash(w.shown.data(), y) : 0;
        w.staleMiddles &= ~(1u << y);
    }
    return w.shownMiddles[y];
}

// Rows first..last, one bit each.
std::uint32_t RowsFrom(int first, int last) {
    return (~0u >> (31 - last)) & (~0u << first);
}

struct Shift {
    int first = 0, last = -1, by = 0;  // new rows first..last were old rows + by
};

// The longest band of rows that moved by the same amount and do not show yet
// (the set bits of `differ`): row by row, the run of each shift that matches
// grows by one. The shown rows are found by their hash's top bits, in the
// order of their places.
Shift FindShift(ScreenWriter& w, std::uint32_t differ) {
    std::uint64_t was[kRows];
    std::uint32_t rowsBy[64] = {};
    for (int y = 0; y < kRows; ++y) {
        was[y] = ShownMiddle(w, y);
        if (was[y] != 0) rowsBy[was[y] >> 58] |= 1u << y;
    }
    int run[2 * kRows] = {}, endsAt[2 * kRows];  // by a shift's place, by + kRows
    std::fill_n(endsAt, 2 * kRows, -2);
    Shift best;
    for (int y = 0; y < kRows; ++y) {
        if ((differ & (1u << y)) == 0) continue;
        const std::uint64_t now = MiddleHash(w.wanted.data(), y);
        for (std::uint32_t rows = rowsBy[now >> 58] & ~(1u << y); rows != 0; rows &= rows - 1) {
            int from = std::countr_zero(rows);
            if (was[from] != now) continue;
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
// the next cell to draw (`next`, kColumns for none), against the blanks and
// the move from the run's end.
bool ErasePays(ScreenWriter& w, int y, int x, int run, int next) {
    const std::string* erase = Erase(w, run);
    std::size_t blanks = static_cast<std::size_t>(run) * w.glyphs[' '].size;
    if (!erase || erase->size() >= blanks) return false;
    if (next == kColumns) return true;
    return erase->size() + MoveCost(w, {y, x}, y, next) <
           blanks + MoveCost(w, {y, x + run}, y, next);
}

// The blanks from cell i of the image that one erase draws, counted up to
// `most`; 0 where the terminal cannot erase in colour. Erased cells take the
// background but not reverse video.
int ErasableRun(const ScreenWriter& w, const std::uint8_t* cells, int i, int x,
                int most = kColumns) {
    const std::uint8_t* cell = &cells[2 * i];
    if (!IsBlank(cell[0]) || !w.strings.backgroundErase || !w.strings.eraseChars ||
        w.erasedLooks[cell[1]] == kUnknownLook)
        return 0;
    int run = 0;
    while (run < most && x + run < kColumns && w.wanted[i + run] == w.wanted[i]) ++run;
    return run;
}

bool LastCellScrolls(const ScreenWriter& w) {
    return w.strings.lastCellScrolls && !w.marginsOff;
}

// Draws the cells of screen row y that differ from image row `from`. Drawing
// a cell changes no other, so the cells to draw are found once. Returns
// whether the row shows wholly: all but a bottom-right cell that would scroll.
bool DrawRow(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int y, int from) {
    const int shift = Cell(from - y, 0);
    const RowMask differ = Differing(w, y, shift);
    bool whole = true;
    for (int x = differ.Next(0); x < kColumns; x = differ.Next(x + 1)) {
        int i = Cell(y, x);
        if (LastCellScrolls(w) && y == w.termLines - 1 && x == w.termColumns - 1) {
            whole = false;
            continue;
        }
        const std::uint8_t* cell = &cells[2 * (i + shift)];
        int run = ErasableRun(w, cells, i + shift, x);
        if (w.row != y || w.col != x) MoveTo(w, out, cells, shift, y, x);
        if (w.penAttr != cell[1]) PenFor(w, out, cell);
        if (run > 1 && ErasePays(w, y, x, run, differ.Next(x + run))) {
            if (x + run > kEdge && x < kColumns - kEdge) MarkStale(w, y);
            out += *Erase(w, run);
            std::copy_n(&w.wanted[i + shift], run, &w.shown[i]);
            x += run - 1;
            continue;
        }
        // This cell and those after it that differ and take the pen as it is
        // go out in one piece, short of the margin: glyphs, and blanks that
        // no erase could draw (an erase wants two).
        // A glyph goes in whole, its size byte too (the next glyph writes over
        // it, or the size leaves it out): one move of four bytes.
        const int first = x;
        char bytes[sizeof(Glyph) * kColumns];
        static_assert(sizeof(Glyph) == 4 && sizeof(Glyph::bytes) == 3);
        std::size_t size = 0;
        const int pen = w.penAttr, lastInPiece = w.termColumns - 2;
        for (;;) {
            const Glyph& g = w.glyphs[cells[2 * (i + shift)]];
            std::memcpy(bytes + size, &g, sizeof g);
            size += g.size;
            w.shown[i] = w.wanted[i + shift];
            if (x >= lastInPiece || !differ.Has(x + 1)) break;
            const std::uint8_t* next = &cells[2 * (i + 1 + shift)];
            if (IsBlank(next[0])) {
                if (next[1] != pen && !SameBlank(w, static_cast<std::uint8_t>(pen), next[1])) break;
                if (ErasableRun(w, cells, i + 1 + shift, x + 1, 2) > 1) break;
            } else if (next[1] != pen) {
                break;
            }
            ++x;
            ++i;
        }
        w.col += x - first;
        out.append(bytes, size);
        if (x >= kEdge && first < kColumns - kEdge) MarkStale(w, y);
        if (++w.col >= w.termColumns) {  // at the margin: the column is unsure
            if (w.marginsOff) {
                w.col = w.termColumns - 1;
            } else {
                w.col = -1;
                if (w.strings.lastCellScrolls) w.row = -1;
            }
        }
    }
    return whole;
}

// Sets the pen so that what an erase or a scroll brings into the image's
// cells first..first+count-1 are the blanks most of them want.
void SetPenForBlanks(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int first,
                     int count) {
    if (!w.strings.backgroundErase) return;
    const BlankTally tally = TallyBlanks(w, cells, first, count);
    const Look best = tally.look;
    int bestAttr = tally.attr;
    if (tally.count == 0 || ErasedLook(w) == best) return;
    // The first cell drawn after the erase may share the background: one pen
    // for both.
    for (int i = first; i < first + count; ++i) {
        if (w.wanted[i] == best) continue;
        std::uint8_t attr = cells[2 * i + 1];
        if (w.erasedLooks[attr] == best) bestAttr = attr;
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
    out += w.strings.autoMarginsOff;
    w.marginsOff = !w.strings.autoMarginsOff.empty();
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
    Look erased = ErasedLook(w);
    for (int i = Cell(first, 0); i < Cell(last + 1, 0); ++i)
        if (w.wanted[i] != erased) return {i / kColumns, i % kColumns};
    return {first, 0};
}

// Scrolls the band and moves the known image with it. The moved rows are
// mended first where they stand, the last mend next to the edge the scroll
// starts from; the pen is set so the rows the scroll brings in come as the
// blanks they want; then the scroll goes either by the region's own count
// from wherever the cursor is or by single steps from the edge row. Of the
// region's rows, those left in `pending` may not show their image yet.
void ScrollBand(ScreenWriter& w, std::string& out, const std::uint8_t* cells, const Shift& s,
                std::uint32_t& pending) {
    const bool up = s.by > 0;
    const int n = up ? s.by : -s.by;
    const int top = up ? s.first : s.first + s.by, bottom = up ? s.last + s.by : s.last;
    const int firstNew = up ? bottom - n + 1 : top, edge = up ? bottom : top;
    SetRegion(w, out, top, bottom);
    std::uint32_t mended = 0;  // the moved rows that will show their image wholly
    if (up) {
        for (int y = s.first; y <= s.last; ++y)
            if (DrawRow(w, out, cells, y + s.by, y)) mended |= 1u << y;
    } else {
        for (int y = s.last; y >= s.first; --y)
            if (DrawRow(w, out, cells, y + s.by, y)) mended |= 1u << y;
    }
    SetPenForBlanks(w, out, cells, Cell(firstNew, 0), n * kColumns);

    Place start = FirstToDraw(w, firstNew, firstNew + n - 1), now{w.row, w.col};
    const std::string& step = up ? w.strings.scrollUp : w.strings.scrollDown;
    std::size_t stepped =
        MoveCost(w, now, edge, 0) + n * step.size() + MoveCost(w, {edge, 0}, start.row, start.col);
    // From anywhere; the cursor stays.
    const std::string* counted =
        up ? MadeFor(w.made.scrollUpBy, w.made.spare, w.strings.scrollUpBy, n)
           : MadeFor(w.made.scrollDownBy, w.made.spare, w.strings.scrollDownBy, n);
    if (counted && counted->size() + MoveCost(w, now, start.row, start.col) < stepped) {
        out += *counted;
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
    const std::uint32_t region = RowsFrom(top, bottom);
    pending = (pending & ~region) | (region & ~mended);
}

// The cursor to where the update leaves it. A place it is left at twice in a
// row (the search line, key after key of browsing) is saved in the terminal,
// and restored from then on: the restore brings back the pen of the save,
// which the writer takes as the pen from there.
void PlaceCursor(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int y, int x) {
    const TerminalStrings& t = w.strings;
    const bool canSave =
        !t.saveCursor.empty() && !t.restoreCursor.empty() && y < kRows && x < kColumns;
    if (w.row != y || w.col != x) {
        // After a write into the last column with the margins on, the cursor
        // may wait to wrap; a restore leaves that as it is on some terminals
        // (libvterm), so that the next glyph would go to the next row. A
        // carriage return first ends the wait.
        const bool mayWrap = !w.marginsOff && w.col < 0;
        const std::string none;
        const std::string& unwrap = mayWrap ? t.carriageReturn : none;
        const bool saved =
            canSave && w.savedRow == y && w.savedCol == x && !(mayWrap && unwrap.empty());
        if (saved && unwrap.size() + t.restoreCursor.size() <
                         BestMove(w, cells, 0, {w.row, w.col}, y, x).size) {
            out += unwrap;
            out += t.restoreCursor;
            w.row = y;
            w.col = x;
            w.penAttr = w.savedPen;
        } else {
            MoveTo(w, out, cells, 0, y, x);
            if (canSave && !saved && w.placedRow == y && w.placedCol == x) {
                out += t.saveCursor;
                w.savedRow = y;
                w.savedCol = x;
                w.savedPen = w.penAttr;
            }
        }
    }
    w.placedRow = y;
    w.placedCol = x;
}

void ForgetMadeStrings(MadeStrings& made) {
    made.penChanges.fill(PenChange{});
    auto empty = [](auto& slots) {
        for (std::string& s : slots) s.clear();
    };
    empty(made.column);
    empty(made.right);
    empty(made.erase);
    empty(made.downBy);
    empty(made.upBy);
    empty(made.fore);
    empty(made.back);
    empty(made.scrollUpBy);
    empty(made.scrollDownBy);
    empty(made.moveTo);
}

}  // namespace

void SetUpScreenWriter(ScreenWriter& w, ColourDepth depth, const char32_t* glyphOf) {
    w.depth = depth;
    for (int b = 0; b < 256; ++b) {
        w.glyphs[b] = Utf8(glyphOf[b]);
        w.styles[b] = StyleForAttr(static_cast<std::uint8_t>(b), depth);
    }
    SetUpLooks(w);
    ForgetMadeStrings(w.made);
    w.shown.fill(kUnknownLook);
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
    w.marginsOff = false;
    w.savedRow = w.savedCol = w.placedRow = w.placedCol = -1;
    return out;
}

const std::string& UpdateScreen(ScreenWriter& w, const std::uint8_t* cells, int cursorRow,
                                int cursorCol, bool placeCursor) {
    std::string& out = w.out;
    out.clear();
    if (out.capacity() < kOutReserve) out.reserve(kOutReserve);
    std::uint32_t pending = RowsFrom(0, kRows - 1);  // rows that may not show their image yet
    if (!w.cleared) {
        RefreshWanted(w, cells);
        Clear(w, out, cells);
    } else {
        // The same image shows already (the program may ask again while it
        // waits for a key).
        const RowChanges rows = RefreshWanted(w, cells);
        if (rows.looks == 0) {
            if (placeCursor) PlaceCursor(w, out, cells, cursorRow, cursorCol);
            return out;
        }
        pending = rows.unshown;
        if (std::popcount(pending) >= kMinScrolledRows && CanScroll(w)) {
            Shift s = FindShift(w, pending);
            if (s.last - s.first + 1 >= kMinScrolledRows) ScrollBand(w, out, cells, s, pending);
        }
    }
    for (int y = 0; y < kRows && y < w.termLines; ++y)
        if (pending & (1u << y)) DrawRow(w, out, cells, y, y);
    if (placeCursor) PlaceCursor(w, out, cells, cursorRow, cursorCol);
    return out;
}

}  // namespace fehrest
