// The terminal update: the bytes it sends, played on a small model of an
// xterm-like terminal, must leave every cell looking as the image asks, after
// scrolls of the list, page moves, scattered changes and a forgotten screen;
// and a scrolled list must cost a scroll, not a repaint.
#include "platform/screen_writer.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "platform/screen_glyphs.h"
#include "support/xterm_strings.h"

namespace fehrest {
namespace {

using namespace std::string_literals;

constexpr int kRows = 25, kColumns = 80;
using Image = std::vector<std::uint8_t>;  // 4,000 bytes: glyph, attribute

// The strings terminfo gives for the terminal types the program meets, with
// what each lacks: the Linux console has no counted scroll and 8 colours,
// screen and tmux erase in their own colours, have no erase of characters and
// no way to turn automatic margins off, and a bare terminal has no colours,
// no column move and no saved cursor.
struct Profile {
    const char* term;
    ColourDepth depth;
    TerminalStrings strings;
};

TerminalStrings ScreenOrTmux() {
    TerminalStrings t = test::XtermStrings();
    t.eraseChars = nullptr;
    t.normal = "\x1b[m\x0f"s;
    t.clear = "\x1b[H\x1b[J"s;
    t.backgroundErase = false;
    t.up = "\x1bM";
    t.autoMarginsOff.clear();
    return t;
}

TerminalStrings Linux() {
    TerminalStrings t = ScreenOrTmux();
    t.eraseChars = test::XtermStrings().eraseChars;
    t.backgroundErase = true;
    t.scrollUpBy = t.scrollDownBy = nullptr;
    t.fore = [](int c) { return test::FormatNumbers("\x1b[3%dm", c); };
    t.up = "\x1b[A";
    t.autoMarginsOff = test::XtermStrings().autoMarginsOff;
    return t;
}

TerminalStrings Bare() {
    TerminalStrings t = ScreenOrTmux();
    t.column = nullptr;
    t.scrollUpBy = t.scrollDownBy = nullptr;
    t.fore = t.back = nullptr;
    t.downBy = t.upBy = nullptr;
    t.saveCursor.clear();
    t.restoreCursor.clear();
    return t;
}

std::vector<Profile> Profiles() {
    return {{"xterm-256color", ColourDepth::kSixteen, test::XtermStrings()},
            {"screen-256color/tmux-256color", ColourDepth::kSixteen, ScreenOrTmux()},
            {"linux", ColourDepth::kEight, Linux()},
            {"bare", ColourDepth::kNone, Bare()}};
}

// The terminal: what each cell shows, played from the bytes.
struct Model {
    struct Look {
        char32_t glyph = ' ';
        int fore = -1, back = -1;
        bool bold = false, blink = false, reverse = false;
    };
    Look cells[kRows][kColumns];
    Look pen;
    int row = 0, col = 0, top = 0, bottom = kRows - 1;  // col kColumns: at the margin
    bool bce = true;                                    // erased cells take the pen's background
    bool autoMargins = true;  // off: a write into the last column leaves the cursor there
    struct Saved {
        int row = 0, col = 0;
        Look pen;
    } saved;

    Look Erased() const {
        Look blank;
        if (bce) blank.back = pen.back;
        return blank;
    }

    void Scroll(int n) {  // n > 0: up
        for (int k = 0; k < (n > 0 ? n : -n); ++k) {
            if (n > 0)
                for (int y = top; y < bottom; ++y) std::copy_n(cells[y + 1], kColumns, cells[y]);
            else
                for (int y = bottom; y > top; --y) std::copy_n(cells[y - 1], kColumns, cells[y]);
            std::fill_n(cells[n > 0 ? bottom : top], kColumns, Erased());
        }
    }
    void Sgr(const std::vector<int>& ps) {
        for (int p : ps) {
            if (p == 0)
                pen = Look{};
            else if (p == 1)
                pen.bold = true;
            else if (p == 5)
                pen.blink = true;
            else if (p == 7)
                pen.reverse = true;
            else if (p >= 30 && p <= 37)
                pen.fore = p - 30;
            else if (p >= 90 && p <= 97)
                pen.fore = p - 82;
            else if (p >= 40 && p <= 47)
                pen.back = p - 40;
            else
                ADD_FAILURE() << "SGR " << p;
        }
    }
    void Csi(const std::vector<int>& ps, char final) {
        auto at = [&ps](std::size_t i, int d) { return i < ps.size() ? ps[i] : d; };
        switch (final) {
            case 'H':
                row = at(0, 1) - 1;
                col = at(1, 1) - 1;
                break;
            case 'G':
                col = at(0, 1) - 1;
                break;
            case 'A':  // stops at the region's top from within it
                EXPECT_LT(col, kColumns) << "a move up from the margin relied on";
                row = std::max(row - at(0, 1), row >= top ? top : 0);
                break;
            case 'B':  // stops at the region's bottom from within it or above it
                EXPECT_LT(col, kColumns) << "a move down from the margin relied on";
                row = std::min(row + at(0, 1), row <= bottom ? bottom : kRows - 1);
                break;
            case 'C':
                // From the margin, terminals disagree on where this lands.
                EXPECT_LT(col, kColumns) << "a move right from the margin";
                col = std::min(col + at(0, 1), kColumns - 1);
                break;
            case 'X':
                EXPECT_LT(col, kColumns) << "an erase at the margin";
                for (int x = col; x < col + at(0, 1) && x < kColumns; ++x) cells[row][x] = Erased();
                break;
            case 'r':
                top = at(0, 1) - 1;
                bottom = at(1, kRows) - 1;
                row = col = 0;
                break;
            case 'S':
                Scroll(at(0, 1));
                break;
            case 'T':
                Scroll(-at(0, 1));
                break;
            case 'm':
                Sgr(ps.empty() ? std::vector<int>{0} : ps);
                break;
            case 'J':
                for (int i = ps.empty() || ps[0] == 0 ? row * kColumns + col : 0;
                     i < kRows * kColumns; ++i)
                    cells[i / kColumns][i % kColumns] = Erased();
                break;
            default:
                ADD_FAILURE() << "CSI " << final;
        }
    }
    void Play(const std::string& s) {
        for (std::size_t i = 0; i < s.size();) {
            unsigned char b = static_cast<unsigned char>(s[i]);
            if (b == 0x1b && s.compare(i, 3, "\x1b(B") == 0) {
                i += 3;
            } else if (b == 0x1b && s.compare(i, 5, "\x1b[?7l") == 0) {
                autoMargins = false;
                i += 5;
            } else if (b == 0x1b && s.compare(i, 2,
                                              "\x1b"
                                              "7") == 0) {
                EXPECT_LT(col, kColumns) << "a save at the margin";
                saved = {row, col, pen};
                i += 2;
            } else if (b == 0x1b && s.compare(i, 2,
                                              "\x1b"
                                              "8") == 0) {
                row = saved.row;
                col = saved.col;
                pen = saved.pen;
                i += 2;
            } else if (b == '\b') {
                EXPECT_LT(col, kColumns) << "a move left from the margin";
                col = std::max(col - 1, 0);
                ++i;
            } else if (b == 0x0f) {  // the G0 character set
                ++i;
            } else if (b == '\r') {
                col = 0;
                ++i;
            } else if (b == 0x1b && s.compare(i, 2, "\x1bM") == 0) {
                if (row == top)
                    Scroll(-1);
                else
                    --row;
                i += 2;
            } else if (b == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
                std::vector<int> ps;
                int n = -1;
                for (i += 2; i < s.size() && (std::isdigit(s[i]) || s[i] == ';'); ++i) {
                    if (s[i] == ';') {
                        ps.push_back(n < 0 ? 0 : n);
                        n = -1;
                    } else
                        n = (n < 0 ? 0 : n * 10) + (s[i] - '0');
                }
                if (n >= 0) ps.push_back(n);
                Csi(ps, s[i++]);
            } else if (b == '\n') {  // the column stays, at the margin too
                if (row == bottom)
                    Scroll(1);
                else if (row < kRows - 1)
                    ++row;
                ++i;
            } else {
                char32_t c = b;
                int more = b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
                if (more) c = b & (more == 2 ? 0x0F : 0x1F);
                for (int k = 1; k <= more; ++k) c = (c << 6) | (s[i + k] & 0x3F);
                i += 1 + more;
                ASSERT_LT(col, kColumns) << "a glyph written past the margin";
                cells[row][col] = pen;
                cells[row][col].glyph = c;
                if (col < kColumns - 1 || autoMargins) ++col;
            }
        }
    }
};

// Every cell looks as the image asks: a blank only by its background.
void ExpectShows(const Model& m, const ScreenWriter& w, const Image& image, const char* step) {
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            std::uint8_t glyph = image[2 * (y * kColumns + x)],
                         attr = image[2 * (y * kColumns + x) + 1];
            const CellStyle& want = w.styles[attr];
            const Model::Look& got = m.cells[y][x];
            bool colours = w.depth != ColourDepth::kNone;
            bool ok = got.glyph == ScreenGlyph[glyph] && got.reverse == want.reverse &&
                      (!colours || got.back == want.back);
            if (glyph != ' ')
                ok = ok && got.bold == want.bold && got.blink == want.blink &&
                     (!colours || got.fore == want.fore);
            ASSERT_TRUE(ok) << step << ": cell " << x + 1 << "," << y + 1 << " at depth "
                            << static_cast<int>(w.depth) << ": glyph " << int(glyph) << " attr "
                            << int(attr) << " shows U+" << std::hex << int(got.glyph) << std::dec
                            << " " << got.fore << "/" << got.back << (got.bold ? " bold" : "")
                            << (got.reverse ? " reverse" : "");
        }
}

// A framed list of numbered lines from first on, the line `lit` highlighted,
// a scroll bar thumb at thumbRow: the shape of the browse window.
Image ListScreen(int first, int lit = -1, int thumbRow = 4, std::uint8_t barAttr = 0x31) {
    Image image(kRows * kColumns * 2);
    auto put = [&image](int y, int x, std::uint8_t glyph, std::uint8_t attr) {
        image[2 * (y * kColumns + x)] = glyph;
        image[2 * (y * kColumns + x) + 1] = attr;
    };
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) put(y, x, ' ', y == 0 || y == 24 ? 0x1E : 0x0E);
    for (int y = 2; y <= 22; ++y) {
        int line = first + y - 2;
        put(y, 0, 0xBA, 0x03);
        put(y, 79, y == 2 ? 0x18 : y == 22 ? 0x19 : y == thumbRow ? 0x04 : 0xB0, barAttr);
        std::string text = "line " + std::to_string(line) + std::string(line % 17, '=');
        std::uint8_t attr = line == lit ? 0x1F : line % 3 == 0 ? 0x02 : 0x07;
        for (std::size_t k = 0; k < text.size(); ++k)
            put(y, 77 - static_cast<int>(text.size()) + static_cast<int>(k),
                static_cast<std::uint8_t>(text[k]), attr);
    }
    for (int x = 0; x < 20; ++x) put(24, x, static_cast<std::uint8_t>('A' + x), 0x1B);
    return image;
}

struct Session {
    ScreenWriter w;
    Model m;
    explicit Session(const Profile& p) {
        w.strings = p.strings;
        m.bce = p.strings.backgroundErase;
        SetUpScreenWriter(w, p.depth, ScreenGlyph.data());
    }
    std::string Show(const Image& image) {
        std::string out = UpdateScreen(w, image.data(), 23, 61, true);
        m.Play(out);
        return out;
    }
};

TEST(ScreenWriter, EveryStepOfABrowsingSessionShowsItsImageOnEveryTerminal) {
    struct Step {
        const char* name;
        Image image;
    };
    const Step steps[] = {
        {"first screen", ListScreen(100)},
        {"down", ListScreen(101)},
        {"down again", ListScreen(102)},
        {"up", ListScreen(101)},
        {"page down", ListScreen(121)},
        {"page up", ListScreen(101)},
        {"down three", ListScreen(104, -1, 5)},
        {"a line lit", ListScreen(104, 110, 5)},
        {"down with the lit line", ListScreen(105, 110, 5)},
        {"up with the thumb moving", ListScreen(104, 110, 4)},
        {"down onto the thumb row", ListScreen(105, -1, 3)},
        // The pen at the scroll has the new row's background: only a
        // terminal that erases in colour brings the row in that way.
        {"a bar on black", ListScreen(105, -1, 3, 0x0A)},
        {"down with the bar on black", ListScreen(106, -1, 3, 0x0A)},
        {"far away", ListScreen(9000, 9005, 20)},
        {"back home", ListScreen(0)},
    };
    for (const Profile& p : Profiles()) {
        SCOPED_TRACE(p.term);
        Session run(p);
        for (const Step& s : steps) {
            run.Show(s.image);
            ExpectShows(run.m, run.w, s.image, s.name);
        }
    }
}

// What a Down and an Up of the list cost, and how: the scroll goes by a step
// from the region's edge row where that is shorter than a counted scroll and
// a move, the row it brings in comes in its background where the terminal
// erases in colour (so it needs no erase), colours change in one sequence,
// and the cursor goes back to the search line by restoring it.
TEST(ScreenWriter, AScrolledListCostsAScrollAndNothingShownCostsNothing) {
    struct Case {
        const char* term;
        std::size_t down, up;  // at most, in bytes
    };
    const Case cases[] = {
        {"xterm-256color", 85, 96},
        {"screen-256color/tmux-256color", 160, 160},
        {"linux", 85, 96},
        {"bare", 150, 150},
    };
    const std::vector<Profile> profiles = Profiles();
    for (std::size_t k = 0; k < profiles.size(); ++k) {
        const Profile& p = profiles[k];
        SCOPED_TRACE(p.term);
        Session run(p);
        run.Show(ListScreen(100));
        EXPECT_EQ(run.Show(ListScreen(100)), "");
        const Image same = ListScreen(100);
        run.m.Play(UpdateScreen(run.w, same.data(), 5, 10, true));
        EXPECT_TRUE(run.m.row == 5 && run.m.col == 10) << "the cursor alone moved";
        Session larger(p);  // a clear there colours lines beyond the image
        larger.w.termLines = kRows + 5;
        EXPECT_EQ(larger.Show(same).rfind(
                      p.strings.normal + p.strings.autoMarginsOff + p.strings.clear, 0),
                  0u);
        run.Show(ListScreen(101));  // sets the region
        std::string down = run.Show(ListScreen(102));
        std::string up = run.Show(ListScreen(101));
        ExpectShows(run.m, run.w, ListScreen(101), "after the scrolls");
        std::printf("%s down %zu up %zu\n", p.term, down.size(), up.size());
        EXPECT_LE(down.size(), cases[k].down) << testing::PrintToString(down);
        EXPECT_LE(up.size(), cases[k].up) << testing::PrintToString(up);
        EXPECT_EQ(down.find("\x1b[1S"), std::string::npos) << testing::PrintToString(down);
        EXPECT_NE(down.find("\r\n"), std::string::npos) << testing::PrintToString(down);
        EXPECT_NE(up.find("\r\x1bM"), std::string::npos) << testing::PrintToString(up);
        // The cursor left on the search line twice in a row is saved there,
        // and from then on restored.
        if (!p.strings.restoreCursor.empty()) {
            EXPECT_TRUE(down.ends_with(p.strings.saveCursor)) << testing::PrintToString(down);
            EXPECT_TRUE(up.ends_with(p.strings.restoreCursor)) << testing::PrintToString(up);
        }
        if (p.strings.backgroundErase) {
            EXPECT_EQ(down.find('X'), std::string::npos) << testing::PrintToString(down);
            EXPECT_EQ(up.find('X'), std::string::npos) << testing::PrintToString(up);
        }
        if (p.depth == ColourDepth::kSixteen) {
            EXPECT_NE(down.find(";4"), std::string::npos) << testing::PrintToString(down);
        }
    }
}

// Random cells changed over a list whose scroll region is set, so every move
// and erase the writer picks is checked against the region and the margin.
TEST(ScreenWriter, ScatteredChangesAndAForgottenScreenOnEveryTerminal) {
    for (const Profile& p : Profiles()) {
        SCOPED_TRACE(p.term);
        Session run(p);
        std::mt19937 random(7);
        run.Show(ListScreen(49));
        Image image = ListScreen(50);
        run.Show(image);
        for (int round = 0; round < 40; ++round) {
            for (int k = 0; k < 30; ++k) {
                std::size_t cell = random() % (kRows * kColumns);
                image[2 * cell] =
                    static_cast<std::uint8_t>(random() % 4 == 0 ? ' ' : 'a' + random() % 26);
                image[2 * cell + 1] = static_cast<std::uint8_t>(random());
            }
            if (round % 10 == 5) {  // a run of blanks across a row
                int y = static_cast<int>(random() % kRows), x = static_cast<int>(random() % 60);
                for (int i = 0; i < 20; ++i) image[2 * (y * kColumns + x + i)] = ' ';
            }
            if (round == 20) run.m.Play(ForgetScreen(run.w));
            run.Show(image);
            ExpectShows(run.m, run.w, image, "scattered changes");
        }
    }
}

// After a suspend the shell has written over the terminal; the image the
// program shows is the one it showed before, and every cell of it must come
// back, whatever the writer kept of the rows it had drawn.
TEST(ScreenWriter, TheSameImageAfterAForgottenScreenIsDrawnAgainOnEveryTerminal) {
    for (const Profile& p : Profiles()) {
        SCOPED_TRACE(p.term);
        Session run(p);
        run.Show(ListScreen(100));
        const Image image = ListScreen(101, 105);
        run.Show(image);
        run.m.Play(ForgetScreen(run.w));
        run.m.Play("\x1b[m\x1b[H\x1b[2J$ fg\r\n"s);  // the shell's prompt and its colours
        run.Show(image);
        ExpectShows(run.m, run.w, image, "after the suspend");
    }
}

}  // namespace
}  // namespace fehrest
