// libvterm as the screen writer's second terminal.
#include "support/vterm_screen.h"

#include <vterm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "platform/screen_glyphs.h"

namespace fehrest::test {
namespace {

constexpr int kRows = 25, kColumns = 80;
constexpr int kMostReported = 8;

std::string Describe(VTermColor c) {
    if (VTERM_COLOR_IS_DEFAULT_FG(&c)) return "default fg";
    if (VTERM_COLOR_IS_DEFAULT_BG(&c)) return "default bg";
    if (VTERM_COLOR_IS_INDEXED(&c)) return std::to_string(c.indexed.idx);
    return "rgb";
}

bool IsDefault(VTermColor c) {
    return VTERM_COLOR_IS_DEFAULT_FG(&c) || VTERM_COLOR_IS_DEFAULT_BG(&c);
}

bool IsIndexed(VTermColor c, int index) {
    return !IsDefault(c) && VTERM_COLOR_IS_INDEXED(&c) && c.indexed.idx == index;
}

char32_t GlyphOf(const VTermScreenCell& c) {
    return c.chars[0] == 0 ? U' ' : c.chars[0];
}

const CellStyle* StylesFor(ColourDepth depth) {
    static const auto made = [] {
        std::array<std::array<CellStyle, 256>, 3> all;
        for (ColourDepth d : {ColourDepth::kNone, ColourDepth::kEight, ColourDepth::kSixteen})
            for (int a = 0; a < 256; ++a)
                all[static_cast<int>(d)][a] = StyleForAttr(static_cast<std::uint8_t>(a), d);
        return all;
    }();
    return made[static_cast<int>(depth)].data();
}

// Whether row y shows only blanks from column `from` up to `to`: libvterm
// gives a row's glyphs without its erased cells after the last glyph.
bool Blank(VTermScreen* screen, int y, int from, int to) {
    std::uint32_t glyphs[256];
    const VTermRect rect{y, y + 1, from, to};
    const std::size_t n = vterm_screen_get_chars(screen, glyphs, std::size(glyphs), rect);
    return n <= std::size(glyphs) &&
           std::all_of(glyphs, glyphs + n, [](std::uint32_t c) { return c == ' '; });
}

// Whether libvterm's cell shows the image's cell as the depth draws it: a
// blank by its background and reverse video alone.
bool Shows(const VTermScreenCell& got, std::uint8_t glyph, const CellStyle& want,
           ColourDepth depth) {
    if (GlyphOf(got) != ScreenGlyph[glyph] || got.chars[1] != 0 ||
        got.attrs.reverse != want.reverse)
        return false;
    if (depth == ColourDepth::kNone) {
        if (!IsDefault(got.fg) || !IsDefault(got.bg)) return false;
    } else if (!IsIndexed(got.bg, want.back)) {
        return false;
    }
    if (glyph == ' ') return true;
    if (depth != ColourDepth::kNone && !IsIndexed(got.fg, want.fore)) return false;
    return got.attrs.bold == want.bold && got.attrs.blink == want.blink && !got.attrs.underline &&
           !got.attrs.italic && !got.attrs.strike && !got.attrs.font;
}

// The cells of an image row that differ from another's, from..to-1 (from ==
// to for none); eight bytes at a time, without memcmp, whose calls the fuzzer
// would take for the input's.
struct Span {
    int from, to;
};
Span Differing(const std::uint8_t* row, const std::uint8_t* was) {
    constexpr int kWords = 2 * kColumns / 8;
    static_assert(2 * kColumns % 8 == 0);
    auto word = [](const std::uint8_t* p, int k) {
        std::uint64_t w;
        std::memcpy(&w, p + 8 * k, sizeof w);
        return w;
    };
    int first = 0, last = kWords - 1;
    while (first < kWords && word(row, first) == word(was, first)) ++first;
    if (first == kWords) return {0, 0};
    while (word(row, last) == word(was, last)) --last;
    auto same = [&](int x) { return row[2 * x] == was[2 * x] && row[2 * x + 1] == was[2 * x + 1]; };
    int from = 4 * first, to = 4 * last + 4;
    while (same(from)) ++from;
    while (same(to - 1)) --to;
    return {from, to};
}

}  // namespace

// libvterm reports each rectangle of cells it changes, a row's at a time,
// and the rows it moves whole (a scroll) by where they came from and went;
// the cells of any other move it reports as changed where they went.
struct DamageReports {
    static int Damaged(VTermRect r, void* self) {
        static_cast<VtermScreen*>(self)->Touch(r.start_row, r.end_row, r.start_col, r.end_col);
        return 1;
    }
    static int Moved(VTermRect dest, VTermRect src, void* self) {
        VtermScreen& vt = *static_cast<VtermScreen*>(self);
        if (dest.start_col != 0 || dest.end_col != vt.columns_ || src.start_col != 0 ||
            src.end_col != vt.columns_ ||
            dest.end_row - dest.start_row != src.end_row - src.start_row)
            return 0;
        vt.MoveRows(dest.start_row, dest.end_row, src.start_row - dest.start_row);
        return 1;
    }
    static constexpr VTermScreenCallbacks kCallbacks{Damaged, Moved,   nullptr, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr};
};

VtermScreen::VtermScreen(int height, int width)
    : vt_(vterm_new(height, width)),
      lines_(height),
      columns_(width),
      touchedFrom_(height, width),
      touchedTo_(height, 0),
      checkedCells_(2 * kRows * kColumns) {
    vterm_set_utf8(vt_, 1);
    // Answers to queries would pile up unread; the writer asks none.
    vterm_output_set_callback(
        vt_, [](const char*, std::size_t, void*) {}, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_set_callbacks(screen_, &DamageReports::kCallbacks, this);
    vterm_screen_set_damage_merge(screen_, VTERM_DAMAGE_ROW);
    vterm_screen_reset(screen_, 1);
}

void VtermScreen::Reset() {
    // A hard reset leaves a sequence half read, the alternate screen, reverse
    // video and the saved cursor as they were: CAN ends the sequence, the
    // modes go before the reset (which starts UTF-8 afresh), and the cursor
    // is saved as the reset leaves it, so that a restore finds the same
    // whatever ran before.
    const std::string before = "\x18\x1b[?1049l\x1b[?47l\x1b[?5l";
    const std::string after = "\x1b\x37";  // ESC 7: save the cursor
    vterm_input_write(vt_, before.data(), before.size());
    vterm_screen_reset(screen_, 1);
    vterm_input_write(vt_, after.data(), after.size());
    vterm_screen_flush_damage(screen_);
    checkEveryCell_ = true;
}

void VtermScreen::LookAtEveryCell() {
    checkEveryCell_ = true;
}

void VtermScreen::Touch(int top, int bottom, int left, int right) {
    // libvterm reports a change of no rows (an erase above the top row) or no
    // columns (a control code that came as UTF-8) where it stands, and may
    // merge the next change of the row into that report.
    bottom = std::max(bottom, top + 1);
    right = std::max(right, left + 1);
    for (int y = std::max(top, 0); y < std::min(bottom, lines_); ++y) {
        touchedFrom_[y] = std::min(touchedFrom_[y], std::max(left, 0));
        touchedTo_[y] = std::max(touchedTo_[y], std::min(right, columns_));
    }
}

// Rows top..bottom-1 now hold what rows `by` below them held. libvterm has
// moved its cells already and reported every change before the move where it
// stood then: each row's record goes with the row. A row that comes into the
// image from below it, or leaves it, is looked at again.
void VtermScreen::MoveRows(int top, int bottom, int by) {
    auto move = [&](int y) {
        const int from = y + by;
        touchedFrom_[y] = touchedFrom_[from];
        touchedTo_[y] = touchedTo_[from];
        if (y < kRows && from < kRows) {
            std::memmove(&checkedCells_[2 * y * kColumns], &checkedCells_[2 * from * kColumns],
                         2 * kColumns);
        } else if (y < kRows || from < kRows) {
            touchedFrom_[y] = 0;
            touchedTo_[y] = columns_;
        }
    };
    if (by > 0)
        for (int y = top; y < bottom; ++y) move(y);
    else
        for (int y = bottom - 1; y >= top; --y) move(y);
}

VtermScreen::~VtermScreen() {
    vterm_free(vt_);
}

void VtermScreen::Play(const std::string& bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::Mismatches(const std::uint8_t* cells, ColourDepth depth, int cursorRow,
                                    int cursorCol, bool placeCursor) {
    std::string report;
    int reported = 0;
    auto differ = [&](int y, int x, const std::string& what) {
        if (reported++ < kMostReported) {
            char at[32];
            std::snprintf(at, sizeof at, "row %d col %d: ", y, x);
            report += at + what + "\n";
        }
    };
    // A check runs after every update: the styles are made once, a cell is
    // first only compared, and described only once it differs.
    const CellStyle* styles = StylesFor(depth);
    auto wanted = [](std::uint8_t glyph, std::uint8_t attr, const CellStyle& want) {
        char text[96];
        std::snprintf(text, sizeof text, "(byte %02X attr %02X: U+%04X fg %d bg %d%s%s%s)", glyph,
                      attr, static_cast<unsigned>(ScreenGlyph[glyph]), want.fore, want.back,
                      want.bold ? " bold" : "", want.blink ? " blink" : "",
                      want.reverse ? " reverse" : "");
        return std::string(text);
    };
    auto describe = [&](int y, int x, const VTermScreenCell& got) {
        const std::uint8_t glyph = cells[2 * (y * kColumns + x)];
        const std::uint8_t attr = cells[2 * (y * kColumns + x) + 1];
        const CellStyle& want = styles[attr];
        if (GlyphOf(got) != ScreenGlyph[glyph] || got.chars[1] != 0) {
            char shows[32];
            std::snprintf(shows, sizeof shows, "U+%04X", static_cast<unsigned>(GlyphOf(got)));
            differ(y, x, std::string("shows ") + shows + " for " + wanted(glyph, attr, want));
            return;
        }
        if (got.attrs.reverse != want.reverse)
            differ(y, x, "reverse video " + wanted(glyph, attr, want));
        if (depth == ColourDepth::kNone) {
            if (!IsDefault(got.fg) || !IsDefault(got.bg))
                differ(y, x,
                       "colours " + Describe(got.fg) + "/" + Describe(got.bg) +
                           " on a terminal without colours");
        } else if (!IsIndexed(got.bg, want.back)) {
            differ(y, x, "background " + Describe(got.bg) + " for " + wanted(glyph, attr, want));
        }
        if (glyph == ' ') return;  // only its background and reverse video show
        if (depth != ColourDepth::kNone && !IsIndexed(got.fg, want.fore))
            differ(y, x, "foreground " + Describe(got.fg) + " for " + wanted(glyph, attr, want));
        if (got.attrs.bold != want.bold) differ(y, x, "bold " + wanted(glyph, attr, want));
        if (got.attrs.blink != want.blink) differ(y, x, "blink " + wanted(glyph, attr, want));
        if (got.attrs.underline || got.attrs.italic || got.attrs.strike || got.attrs.font)
            differ(y, x, "an attribute never asked for");
    };
    // The columns to look at in each row: those touched, and those whose
    // image differs from the last check's.
    const bool all = checkEveryCell_ || depth != checkedDepth_;
    const VTermState* state = vterm_obtain_state(vt_);
    for (int y = 0; y < lines_; ++y) {
        // A row turned double width or height shows no cell as asked (and
        // libvterm erases the half it hides without a report).
        const VTermLineInfo* line = vterm_state_get_lineinfo(state, y);
        if (line->doublewidth || line->doubleheight) differ(y, 0, "a row of double size");
        int from = all ? 0 : touchedFrom_[y], to = all ? columns_ : touchedTo_[y];
        if (!all && y < kRows) {
            const Span changed =
                Differing(&cells[2 * y * kColumns], &checkedCells_[2 * y * kColumns]);
            if (changed.from < changed.to) {
                from = std::min(from, changed.from);
                to = std::max(to, changed.to);
            }
        }
        touchedFrom_[y] = columns_;
        touchedTo_[y] = 0;
        // Beyond the image only the glyphs count: a row's are read at once,
        // and only a row that has one is looked at cell by cell.
        int lookTo = y < kRows ? std::min(to, kColumns) : from;
        if (to > lookTo && !Blank(screen_, y, std::max(from, lookTo), to)) lookTo = to;
        const int imageTo = y < kRows ? std::min(lookTo, kColumns) : from;
        // The row's cells are all read before any is compared: libvterm
        // writes a cell's attributes bit by bit, and a read of them straight
        // after waits for those writes to land.
        VTermScreenCell got[kColumns];
        for (int x = from; x < imageTo; ++x) {
            got[x].chars[1] = 0;  // left as it was behind an erased cell's 0
            vterm_screen_get_cell(screen_, VTermPos{y, x}, &got[x]);
        }
        for (int x = from; x < imageTo; ++x) {
            const std::uint8_t* cell = &cells[2 * (y * kColumns + x)];
            if (!Shows(got[x], cell[0], styles[cell[1]], depth)) describe(y, x, got[x]);
        }
        for (int x = std::max(from, imageTo); x < lookTo; ++x) {
            VTermScreenCell got;
            vterm_screen_get_cell(screen_, VTermPos{y, x}, &got);
            if (GlyphOf(got) != U' ') differ(y, x, "beyond the image, not blank");
        }
    }
    std::memcpy(checkedCells_.data(), cells, checkedCells_.size());
    checkedDepth_ = depth;
    // A cell found wrong is looked at again however it stands next time.
    checkEveryCell_ = reported > 0;
    if (placeCursor) {
        VTermPos at{};
        vterm_state_get_cursorpos(state, &at);
        if (at.row != cursorRow || at.col != cursorCol)
            report += "cursor at " + std::to_string(at.row) + "," + std::to_string(at.col) +
                      ", asked for " + std::to_string(cursorRow) + "," + std::to_string(cursorCol) +
                      "\n";
    }
    if (reported > kMostReported)
        report += "... " + std::to_string(reported - kMostReported) + " more\n";
    return report;
}

}  // namespace fehrest::test
