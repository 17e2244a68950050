// libvterm as the screen writer's second terminal.
#include "support/vterm_screen.h"

#include <vterm.h>

#include <cstdio>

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

}  // namespace

VtermScreen::VtermScreen(int height, int width)
    : vt_(vterm_new(height, width)), lines_(height), columns_(width) {
    vterm_set_utf8(vt_, 1);
    // Answers to queries would pile up unread; the writer asks none.
    vterm_output_set_callback(
        vt_, [](const char*, std::size_t, void*) {}, nullptr);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
    vterm_free(vt_);
}

void VtermScreen::Play(const std::string& bytes) {
    vterm_input_write(vt_, bytes.data(), bytes.size());
    vterm_screen_flush_damage(screen_);
}

std::string VtermScreen::Mismatches(const std::uint8_t* cells, ColourDepth depth, int cursorRow,
                                    int cursorCol, bool placeCursor) const {
    std::string report;
    int reported = 0;
    auto differ = [&](int y, int x, const std::string& what) {
        if (reported++ < kMostReported) {
            char at[32];
            std::snprintf(at, sizeof at, "row %d col %d: ", y, x);
            report += at + what + "\n";
        }
    };
    for (int y = 0; y < lines_; ++y)
        for (int x = 0; x < columns_; ++x) {
            VTermScreenCell got{};
            vterm_screen_get_cell(screen_, VTermPos{y, x}, &got);
            if (y >= kRows || x >= kColumns) {
                if (GlyphOf(got) != U' ') differ(y, x, "beyond the image, not blank");
                continue;
            }
            const std::uint8_t glyph = cells[2 * (y * kColumns + x)];
            const std::uint8_t attr = cells[2 * (y * kColumns + x) + 1];
            const CellStyle want = StyleForAttr(attr, depth);
            const bool blank = glyph == ' ';
            char wanted[96];
            std::snprintf(wanted, sizeof wanted, "(byte %02X attr %02X: U+%04X fg %d bg %d%s%s%s)",
                          glyph, attr, static_cast<unsigned>(ScreenGlyph[glyph]), want.fore,
                          want.back, want.bold ? " bold" : "", want.blink ? " blink" : "",
                          want.reverse ? " reverse" : "");
            if (GlyphOf(got) != ScreenGlyph[glyph] || got.chars[1] != 0) {
                char shows[32];
                std::snprintf(shows, sizeof shows, "U+%04X", static_cast<unsigned>(GlyphOf(got)));
                differ(y, x, std::string("shows ") + shows + " for " + wanted);
                continue;
            }
            if (got.attrs.reverse != want.reverse)
                differ(y, x, "reverse video " + std::string(wanted));
            if (depth == ColourDepth::kNone) {
                if (!IsDefault(got.fg) || !IsDefault(got.bg))
                    differ(y, x,
                           "colours " + Describe(got.fg) + "/" + Describe(got.bg) +
                               " on a terminal without colours");
            } else if (!IsIndexed(got.bg, want.back)) {
                differ(y, x, "background " + Describe(got.bg) + " for " + wanted);
            }
            if (blank) continue;  // only its background and reverse video show
            if (depth != ColourDepth::kNone && !IsIndexed(got.fg, want.fore))
                differ(y, x, "foreground " + Describe(got.fg) + " for " + wanted);
            if (got.attrs.bold != want.bold) differ(y, x, "bold " + std::string(wanted));
            if (got.attrs.blink != want.blink) differ(y, x, "blink " + std::string(wanted));
            if (got.attrs.underline || got.attrs.italic || got.attrs.strike || got.attrs.font)
                differ(y, x, "an attribute never asked for");
        }
    if (placeCursor) {
        VTermPos at{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &at);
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
