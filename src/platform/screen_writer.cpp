// The terminal update: scroll detection, cell diff, pen and cursor tracking.
#include "platform/screen_writer.h"

#include <algorithm>

namespace fehrest {
namespace {

constexpr int kRows = 25, kColumns = 80;
constexpr int kMinScrolledRows = 3;  // fewer are cheaper drawn than scrolled
constexpr int kMinErasedRun = 6;     // shorter blank runs are written as blanks
constexpr int kMaxWrittenGap = 4;    // unchanged cells rewritten rather than skipped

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

// Two blanks look alike when their background and reverse video agree; the
// foreground, bold and blink of a blank show nothing.
bool SameBlank(const ScreenWriter& w, std::uint8_t a, std::uint8_t b) {
    return w.styles[a].back == w.styles[b].back && w.styles[a].reverse == w.styles[b].reverse;
}

std::uint32_t LookOf(const ScreenWriter& w, std::uint8_t glyph, std::uint8_t attr) {
    if (IsBlank(glyph))
        return 0x10000u | static_cast<std::uint32_t>((w.styles[attr].back + 1) * 2 +
                                                     (w.styles[attr].reverse ? 1 : 0));
    return 0x20000u | (static_cast<std::uint32_t>(glyph) << 8) | attr;
}

bool Shows(const ScreenWriter& w, int i) {
    return w.shown[i] == w.wanted[i];
}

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
    if (reset) {
        out += w.strings.normal;
        now = CellStyle{};
        now.fore = now.back = -1;
    }
    if (want.bold && !now.bold) out += w.strings.bold;
    if (want.blink && !now.blink) out += w.strings.blink;
    if (want.reverse && !now.reverse) out += w.strings.reverse;
    if (w.depth != ColourDepth::kNone) {
        if (want.fore != now.fore && w.strings.fore) out += w.strings.fore(want.fore);
        if (want.back != now.back && w.strings.back) out += w.strings.back(want.back);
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

void Keep(ScreenWriter& w, int i) {
    w.shown[i] = w.wanted[i];
}

// Moves the cursor by the shortest means: over a few unchanged cells that
// the pen can write again as they are, or by a column or a full move.
void MoveTo(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int y, int x) {
    if (w.row == y && w.col == x) return;
    std::string best = w.strings.moveTo(y, x);
    if (w.row == y) {
        if (w.strings.column) {
            std::string c = w.strings.column(x);
            if (c.size() < best.size()) best = c;
        }
        if (x > w.col && w.strings.right) {
            std::string r = w.strings.right(x - w.col);
            if (r.size() < best.size()) best = r;
        }
        if (x > w.col && x - w.col <= kMaxWrittenGap && w.penAttr >= 0) {
            std::string through;
            bool fits = true;
            for (int i = Cell(y, w.col); i < Cell(y, x) && fits; ++i) {
                const std::uint8_t* cell = &cells[2 * i];
                fits =
                    Shows(w, i) && (cell[1] == w.penAttr ||
                                    (IsBlank(cell[0]) &&
                                     SameBlank(w, static_cast<std::uint8_t>(w.penAttr), cell[1])));
                through += w.glyphs[cell[0]];
            }
            if (fits && through.size() < best.size()) best = through;
        }
    }
    out += best;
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

std::uint64_t MiddleHash(const std::uint32_t* looks, int y) {
    std::uint64_t h = 1469598103934665603ull;
    for (int x = kEdge; x < kColumns - kEdge; ++x) {
        std::uint32_t look = looks[Cell(y, x)];
        if (look == 0) return 0;
        h = (h ^ look) * 1099511628211ull;
    }
    return h | 1;  // never 0
}

bool RowShown(const ScreenWriter& w, int y) {
    return std::equal(&w.shown[Cell(y, 0)], &w.shown[Cell(y, 0)] + kColumns, &w.wanted[Cell(y, 0)]);
}

struct Shift {
    int first = 0, last = -1, by = 0;  // new rows first..last were old rows + by
};

// The longest band of rows that moved by the same amount and do not show yet.
Shift FindShift(const ScreenWriter& w) {
    std::uint64_t was[kRows], now[kRows];
    bool shown[kRows];
    for (int y = 0; y < kRows; ++y) {
        was[y] = MiddleHash(w.shown.data(), y);
        now[y] = MiddleHash(w.wanted.data(), y);
        shown[y] = RowShown(w, y);
    }
    Shift best;
    for (int by = -(kRows - 1); by < kRows; ++by) {
        if (by == 0) continue;
        int run = 0;
        for (int y = 0; y < kRows; ++y) {
            int from = y + by;
            bool moved = from >= 0 && from < kRows && !shown[y] && was[from] == now[y];
            run = moved ? run + 1 : 0;
            if (run > best.last - best.first + 1) best = {y - run + 1, y, by};
        }
    }
    return best;
}

// Scrolls the band and moves the known image with it; the rows it brings in
// are blanks of the current background where the terminal erases so.
void ScrollBand(ScreenWriter& w, std::string& out, const Shift& s) {
    int top = s.by > 0 ? s.first : s.first + s.by;
    int bottom = s.by > 0 ? s.last + s.by : s.last;
    int n = s.by > 0 ? s.by : -s.by;
    int firstNew = s.by > 0 ? bottom - n + 1 : top;
    SetRegion(w, out, top, bottom);
    const auto& by = s.by > 0 ? w.strings.scrollUpBy : w.strings.scrollDownBy;
    if (by) {
        out += by(n);  // scrolls the region wherever the cursor is, and leaves it
    } else {
        out += w.strings.moveTo(s.by > 0 ? bottom : top, 0);
        for (int k = 0; k < n; ++k) out += s.by > 0 ? w.strings.scrollUp : w.strings.scrollDown;
        w.row = s.by > 0 ? bottom : top;
        w.col = 0;
    }
    auto moveRow = [&w](int to, int from) {
        std::copy_n(&w.shown[Cell(from, 0)], kColumns, &w.shown[Cell(to, 0)]);
    };
    if (s.by > 0)
        for (int y = top; y + n <= bottom; ++y) moveRow(y, y + n);
    else
        for (int y = bottom; y - n >= top; --y) moveRow(y, y - n);
    bool blanks = w.strings.backgroundErase && w.penAttr >= 0 && !w.styles[w.penAttr].reverse;
    std::uint32_t look = blanks ? LookOf(w, ' ', static_cast<std::uint8_t>(w.penAttr)) : 0;
    std::fill_n(&w.shown[Cell(firstNew, 0)], n * kColumns, look);
}

bool CanScroll(const ScreenWriter& w) {
    return w.strings.scrollRegion && !w.strings.scrollUp.empty() && !w.strings.scrollDown.empty();
}

// Draws the cells of row y that differ from what is shown.
void DrawRow(ScreenWriter& w, std::string& out, const std::uint8_t* cells, int y) {
    if (RowShown(w, y)) return;
    for (int x = 0; x < kColumns; ++x) {
        int i = Cell(y, x);
        if (Shows(w, i)) continue;
        if (w.strings.lastCellScrolls && y == w.termLines - 1 && x == w.termColumns - 1) continue;
        const std::uint8_t* cell = &cells[2 * i];
        int run = 0;
        // Erased cells take the background but not reverse video.
        if (IsBlank(cell[0]) && w.strings.backgroundErase && w.strings.eraseChars &&
            !w.styles[cell[1]].reverse)
            while (x + run < kColumns && IsBlank(cells[2 * (i + run)]) &&
                   SameBlank(w, cells[2 * (i + run) + 1], cell[1]))
                ++run;
        MoveTo(w, out, cells, y, x);
        PenFor(w, out, cell);
        if (run >= kMinErasedRun) {
            out += w.strings.eraseChars(run);
            for (int k = 0; k < run; ++k) Keep(w, i + k);
            x += run - 1;
            continue;
        }
        out += w.glyphs[cell[0]];
        Keep(w, i);
        if (++w.col >= w.termColumns) w.row = w.col = -1;  // at the margin: where is unsure
    }
}

}  // namespace

void SetUpScreenWriter(ScreenWriter& w, ColourDepth depth, const char32_t* glyphOf) {
    w.depth = depth;
    for (int b = 0; b < 256; ++b) {
        w.glyphs[b] = Utf8(glyphOf[b]);
        w.styles[b] = StyleForAttr(static_cast<std::uint8_t>(b), depth);
    }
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
    for (int i = 0; i < kRows * kColumns; ++i)
        w.wanted[i] = LookOf(w, cells[2 * i], cells[2 * i + 1]);
    std::string out;
    if (!w.cleared) {
        out += w.strings.normal + w.strings.clear;
        w.shown.fill(0);
        w.penAttr = -1;
        w.row = w.col = 0;
        w.cleared = true;
    } else if (CanScroll(w)) {
        Shift s = FindShift(w);
        if (s.last - s.first + 1 >= kMinScrolledRows) ScrollBand(w, out, s);
    }
    for (int y = 0; y < kRows && y < w.termLines; ++y) DrawRow(w, out, cells, y);
    if (placeCursor) MoveTo(w, out, cells, cursorRow, cursorCol);
    return out;
}

}  // namespace fehrest
