// The screen writer against libvterm, a terminal emulator written by others:
// under each terminal type's own terminfo strings, the bytes of every update
// must leave libvterm showing the image cell by cell with the cursor where it
// was asked for. Seeded random runs of images (unrelated, a band scrolled, a
// few cells changed, colours changed under the same glyphs), and the screens
// of whole sessions on the sample index.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "builder.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "platform/headless_backend.h"
#include "platform/screen_writer.h"
#include "support/scenario.h"
#include "support/vterm_screen.h"

namespace fehrest {
namespace {

constexpr int kRows = 25, kColumns = 80;
using Image = std::array<std::uint8_t, kRows * kColumns * 2>;

struct Frame {
    Image cells;
    int row = 0, col = 0;
    bool cursor = false;
};

struct Size {
    int lines, columns;
};
constexpr Size kSizes[] = {{25, 80}, {30, 100}};

// The descriptions checked: each terminal type in its colours, and one without
// colours as for a user who asks for none.
std::vector<test::TerminalDescription> Descriptions() {
    std::vector<test::TerminalDescription> all;
    for (const std::string& term : test::CheckedTerminalTypes())
        all.push_back(test::DescribeTerminal(term));
    all.push_back(test::DescribeTerminal("xterm-256color", true));
    return all;
}

std::string Name(const test::TerminalDescription& d, Size s) {
    return d.term + (d.depth == ColourDepth::kNone ? " without colours" : "") + " at " +
           std::to_string(s.columns) + "x" + std::to_string(s.lines);
}

// Plays the frames through one writer into one emulated terminal, comparing
// after each; a forgotten screen (a resize, a return from a suspend) halfway.
std::string PlayFrames(const test::TerminalDescription& d, Size size,
                       const std::vector<Frame>& frames) {
    ScreenWriter w;
    test::SetUpWriterFor(w, d, size.lines, size.columns);
    test::VtermScreen vt(size.lines, size.columns);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const Frame& f = frames[i];
        if (i == frames.size() / 2) vt.Play(ForgetScreen(w));
        vt.Play(UpdateScreen(w, f.cells.data(), f.row, f.col, f.cursor));
        std::string wrong = vt.Mismatches(f.cells.data(), d.depth, f.row, f.col, f.cursor);
        if (!wrong.empty()) return "after frame " + std::to_string(i) + ":\n" + wrong;
    }
    return {};
}

// Images that look like screens: runs of one glyph or of text under one of a
// few attributes, blanks among them; rows often alike, as a list's are, so
// that a row the writer takes for another shows whether it knows which.
class ImageMaker {
  public:
    explicit ImageMaker(unsigned seed) : rng_(seed) {
        for (auto& row : alike_) {
            Image m;
            NewRow(m, 0);
            std::copy_n(m.begin(), row.size(), row.begin());
        }
    }

    int Below(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    std::uint8_t Attr() {
        static const std::uint8_t usual[] = {0x07, 0x1F, 0x4E, 0x70, 0x1E, 0x0F, 0x8C, 0x30};
        return Below(3) == 0 ? static_cast<std::uint8_t>(Below(256)) : usual[Below(8)];
    }

    void Row(Image& m, int y) {
        if (Below(2) == 0) {
            const auto& row = alike_[Below(static_cast<int>(alike_.size()))];
            std::copy(row.begin(), row.end(), &m[2 * y * kColumns]);
        } else {
            NewRow(m, y);
        }
    }

    void NewRow(Image& m, int y) {
        for (int x = 0; x < kColumns;) {
            int run = 1 + Below(24);
            std::uint8_t attr = Attr();
            int kind = Below(3);  // blanks, one glyph repeated, text
            std::uint8_t glyph = static_cast<std::uint8_t>(Below(256));
            for (int k = 0; k < run && x < kColumns; ++k, ++x) {
                std::uint8_t g = kind == 0   ? ' '
                                 : kind == 1 ? glyph
                                             : static_cast<std::uint8_t>(Below(256));
                m[2 * (y * kColumns + x)] = g;
                m[2 * (y * kColumns + x) + 1] = attr;
            }
        }
    }

    Image Screen() {
        Image m;
        for (int y = 0; y < kRows; ++y) Row(m, y);
        return m;
    }

    Image Noise() {
        Image m;
        for (std::uint8_t& b : m) b = static_cast<std::uint8_t>(Below(256));
        return m;
    }

    // The next image from the last: unrelated, a band moved up or down with
    // new rows in its place, a few cells changed, or new colours under a
    // rectangle's glyphs.
    Image Next(const Image& last) {
        Image m = last;
        switch (Below(5)) {
            case 0:
                return Below(2) ? Screen() : Noise();
            case 1:
            case 2: {
                int top = Below(kRows - 3), bottom = top + 3 + Below(kRows - top - 3);
                int height = bottom - top + 1, by = 1 + Below(height - 1);
                if (Below(2)) by = -by;
                for (int y = top; y <= bottom; ++y) {
                    int from = y + by;
                    if (from >= top && from <= bottom)
                        std::copy_n(&last[2 * from * kColumns], 2 * kColumns, &m[2 * y * kColumns]);
                    else
                        Row(m, y);
                }
                return m;
            }
            case 3:
                for (int n = 1 + Below(20); n > 0; --n) {
                    int i = Below(kRows * kColumns);
                    m[2 * i] = Below(2) ? ' ' : static_cast<std::uint8_t>(Below(256));
                    m[2 * i + 1] = Attr();
                }
                return m;
            default: {
                int y0 = Below(kRows), x0 = Below(kColumns);
                int y1 = y0 + Below(kRows - y0), x1 = x0 + Below(kColumns - x0);
                std::uint8_t attr = Attr();
                for (int y = y0; y <= y1; ++y)
                    for (int x = x0; x <= x1; ++x) m[2 * (y * kColumns + x) + 1] = attr;
                return m;
            }
        }
    }

    Frame WithCursor(const Image& m) {
        return Frame{m, Below(kRows), Below(kColumns), Below(3) != 0};
    }

  private:
    std::mt19937 rng_;
    std::array<std::array<std::uint8_t, 2 * kColumns>, 4> alike_;
};

TEST(ScreenWriterOnVterm, SeededRandomImagesShowOnEveryTerminalType) {
    constexpr int kTrials = 120;
    for (const test::TerminalDescription& d : Descriptions())
        for (Size size : kSizes) {
            ImageMaker maker(1807);
            for (int trial = 0; trial < kTrials; ++trial) {
                Image image = trial % 3 == 0 ? maker.Noise() : maker.Screen();
                std::vector<Frame> frames = {maker.WithCursor(image)};
                for (int k = 0; k < 6; ++k) {
                    image = maker.Next(image);
                    frames.push_back(maker.WithCursor(image));
                }
                std::string wrong = PlayFrames(d, size, frames);
                ASSERT_EQ(wrong, "") << Name(d, size) << ", trial " << trial;
            }
        }
}

// Out of line and out of reach of the optimiser's cloning: inlined with the
// cases' constant rows, GCC took each byte of every image for a variable of
// its own and needed gigabytes for this file.
[[gnu::noipa]] Image Letters() {
    Image m;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            m[2 * (y * kColumns + x)] = static_cast<std::uint8_t>('a' + y);
            m[2 * (y * kColumns + x) + 1] = 0x07;
        }
    return m;
}

// Rows top..bottom of the image moved up by `by` (down where negative), the
// rows they leave blank.
[[gnu::noipa]] Image Moved(Image m, int top, int bottom, int by, std::uint8_t glyph = ' ') {
    const Image was = m;
    for (int y = top; y <= bottom; ++y)
        for (int x = 0; x < kColumns; ++x) {
            const int from = y + by;
            const bool inside = from >= top && from <= bottom;
            m[2 * (y * kColumns + x)] = inside ? was[2 * (from * kColumns + x)] : ' ';
            m[2 * (y * kColumns + x) + 1] = 0x07;
        }
    if (glyph != ' ') m[2 * (bottom * kColumns)] = glyph;
    return m;
}

// The check itself, after libvterm moved rows (scroll regions, lines pushed
// into and out of a larger terminal's rows below the image) or turned a row
// double width: it looks only at cells that changed or moved since, and must
// still tell each screen from a wrong one, as the check of every cell does.
TEST(ScreenWriterOnVterm, CheckAfterRowsMovedTellsRightFromWrong) {
    const Image before = Letters();
    const std::string upOne = "\x1b[3;11r\x1b[11;1H\n\x1b[r";
    const std::string downThree = "\x1b[3;11r\x1b[3;1H\x1bM\x1bM\x1bM\x1b[r";
    Image writtenMoved = Moved(before, 2, 10, 1);
    writtenMoved[2 * (4 * kColumns)] = 'X';
    struct Case {
        const char* name;
        Size size;
        std::string bytes;
        Image image;
        bool shows;
    };
    const Case cases[] = {
        {"region scrolled up", {25, 80}, upOne, Moved(before, 2, 10, 1), true},
        {"region scrolled up, image as before", {25, 80}, upOne, before, false},
        {"region scrolled up, image two rows on", {25, 80}, upOne, Moved(before, 2, 10, 2), false},
        {"written, then region scrolled up", {25, 80}, "\x1b[6;1HX" + upOne, writtenMoved, true},
        {"written, then region scrolled up, image without it",
         {25, 80},
         "\x1b[6;1HX" + upOne,
         Moved(before, 2, 10, 1),
         false},
        {"region scrolled down", {25, 80}, downThree, Moved(before, 2, 10, -3), true},
        {"region scrolled down, rows left", {25, 80}, downThree, Moved(before, 5, 10, -3), false},
        {"row made double width", {25, 80}, "\x1b[6;1H\x1b#6", before, false},
        {"screen scrolled up", {30, 100}, "\x1b[30;1H\n", Moved(before, 0, 24, 1), true},
        {"glyph below scrolled in",
         {30, 100},
         "\x1b[27;1HZ\x1b[30;1H\n\n",
         Moved(Moved(before, 0, 24, 1), 0, 24, 1, 'Z'),
         true},
        {"glyph below scrolled in, image blank",
         {30, 100},
         "\x1b[27;1HZ\x1b[30;1H\n\n",
         Moved(before, 0, 24, 2),
         false},
        {"bottom row scrolled out below",
         {30, 100},
         "\x1b[H\x1bM",
         Moved(before, 0, 24, -1),
         false},
    };
    // Without colours, so that the rows a larger terminal keeps in its own
    // colours below the image may come into it.
    const test::TerminalDescription d = test::DescribeTerminal("xterm-256color", true);
    for (const Case& c : cases)
        for (bool everyCell : {false, true}) {
            ScreenWriter w;
            test::SetUpWriterFor(w, d, c.size.lines, c.size.columns);
            test::VtermScreen vt(c.size.lines, c.size.columns);
            vt.Play(UpdateScreen(w, before.data(), 0, 0, false));
            ASSERT_EQ(vt.Mismatches(before.data(), d.depth, 0, 0, false), "") << c.name;
            vt.Play("\x1b[m" + c.bytes);
            if (everyCell) vt.LookAtEveryCell();
            const std::string wrong = vt.Mismatches(c.image.data(), d.depth, 0, 0, false);
            EXPECT_EQ(wrong.empty(), c.shows)
                << c.name << (everyCell ? ", every cell" : ", changed cells") << ":\n"
                << wrong;
        }
}

// The check against bytes no writer should send, in the same row as cells
// that are right: glyphs libvterm puts in two columns or joins to the cell
// before, attributes changed under the same glyph, and a cell erased in the
// terminal's own colours under an image that asks for a coloured blank.
TEST(ScreenWriterOnVterm, CheckTellsWrongGlyphsAndAttributesInARowOfRightOnes) {
    Image image;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kColumns; ++x) {
            image[2 * (y * kColumns + x)] = static_cast<std::uint8_t>(x < 40 ? 'a' + y : ' ');
            image[2 * (y * kColumns + x) + 1] = 0x17;
        }
    const std::string wide = "\xe4\xb8\x80", acute = "\xcc\x81";
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"a wide glyph", "\x1b[4;6H" + wide},
        {"a wide glyph at the row's end", "\x1b[4;79H" + wide},
        {"a combining mark", "\x1b[4;6Hd" + acute},
        {"a combining mark on a blank", "\x1b[4;50H " + acute},
        {"bold under the same glyph", "\x1b[4;10H\x1b[1md"},
        {"reverse under a blank", "\x1b[4;60H\x1b[7m "},
        {"a blank in the terminal's colours", "\x1b[4;60H\x1b[m\x1b[X"},
        {"a glyph erased", "\x1b[4;10H\x1b[44m\x1b[X"},
    };
    const test::TerminalDescription d = test::DescribeTerminal("xterm-256color");
    for (const Case& c : cases)
        for (bool everyCell : {false, true}) {
            ScreenWriter w;
            test::SetUpWriterFor(w, d, kRows, kColumns);
            test::VtermScreen vt(kRows, kColumns);
            vt.Play(UpdateScreen(w, image.data(), 0, 0, false));
            ASSERT_EQ(vt.Mismatches(image.data(), d.depth, 0, 0, false), "") << c.name;
            vt.Play(c.bytes);
            if (everyCell) vt.LookAtEveryCell();
            EXPECT_NE(vt.Mismatches(image.data(), d.depth, 0, 0, false), "")
                << c.name << (everyCell ? ", every cell" : ", changed cells");
        }
}

// A backend that keeps each screen the program would show, from a key script
// typed as a user would: the title's two keys ahead, every other key once the
// program waits for it (a search looking for Esc finds none).
class RecordingBackend final : public Backend {
  public:
    explicit RecordingBackend(HeadlessBackend& keys) : keys_(keys) {}

    void Show(const ScreenView& c) override { Record(c); }
    bool KeyWaiting(const ScreenView& c) override {
        Record(c);
        return typedAhead_ > 0 && keys_.KeyWaiting(c);
    }
    KeyEvent ReadKey(const ScreenView& c) override {
        Record(c);
        if (typedAhead_ > 0) --typedAhead_;
        return keys_.ReadKey(c);
    }
    void Pause(int) override {}
    void Bell() override {}
    bool BreakChecking() override { return keys_.BreakChecking(); }
    void SetBreakChecking(bool on) override { keys_.SetBreakChecking(on); }
    void Restore() override {}

    std::vector<Frame> frames;

  private:
    void Record(const ScreenView& c) {
        Frame f{{}, c.cursorRow, c.cursorColumn, c.cursorVisible};
        std::copy_n(c.cells, kScreenBytes, f.cells.begin());
        if (!frames.empty() && frames.back().cells == f.cells && frames.back().row == f.row &&
            frames.back().col == f.col && frames.back().cursor == f.cursor)
            return;
        frames.push_back(f);
    }
    HeadlessBackend& keys_;
    int typedAhead_ = 2;
};

void BuildSample(const test::TempDir& dir) {
    const char* source = std::getenv("FEHREST_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    tools::BuildOutput out;
    tools::BuildError err;
    ASSERT_TRUE(tools::BuildFromSource(
        test::ReadFile(std::string(source) + "/data/sample/index.tsv"), 24, out, err))
        << err.message;
    std::string error;
    ASSERT_TRUE(tools::WriteDataFiles(out, dir.path(), error)) << error;
    std::filesystem::create_directory(dir.File("TEMP"));
}

// The screens of a run on the sample index with the given keys.
std::vector<Frame> SessionFrames(const test::TempDir& dir, HeadlessBackend& keys) {
    RecordingBackend recorder(keys);
    test::Run run;
    run.program->console.backend = &recorder;
    test::RunResult result = run.In(dir.path());
    EXPECT_EQ(result.status, 0) << result.message;
    EXPECT_TRUE(keys.script.empty() && !result.scriptEnded) << "the run did not end at Alt-X";
    return recorder.frames;
}

void Browse(HeadlessBackend& k) {
    for (int i = 0; i < 24; ++i) k.Ext(kScanDown);
    k.Ext(kScanPgDn).Ext(kScanPgDn).Ext(kScanPgUp).Ext(kScanRight).Ext(kScanRight);
    k.Ext(kScanLeft).Ext(kScanUp).Ext(kScanUp).Ext(kScanHome).Ext(kScanPgDn);
}

void Search(HeadlessBackend& k) {
    k.Text("p;hdj ").Key('\r').Key('\r').Ext(kScanF3).Ext(kScanDown).Ext(kScanPgDn);
    for (int i = 0; i < 6; ++i) k.Key(8);
    k.Text("fhf ").Ext(kScanF3).Ext(kScanF6).Ext(kScanF6).Ext(kScanShiftF6).Ext(kScanF10);
}

void Menu(HeadlessBackend& k) {
    // The Print box, its printer type and output boxes; then the range box,
    // sub and part titles off; the index without them.
    k.Key(27).Text("]kbof").Key(27).Key(27);
    k.Key(27).Text("nt[").Key(27).Key(27);
    k.Ext(kScanPgDn).Ext(kScanDown).Ext(kScanDown);
}

void RandomKeys(HeadlessBackend& k, unsigned seed, int n) {
    const std::uint8_t scans[] = {kScanDown, kScanUp,    kScanPgDn, kScanPgUp, kScanHome,
                                  kScanLeft, kScanRight, kScanF3,   kScanF6,   kScanF10};
    std::mt19937 rng(seed);
    for (int i = 0; i < n; ++i) {
        unsigned r = rng() % 16;
        if (r < 10)
            k.Ext(scans[r]);
        else if (r < 14)
            k.Key(static_cast<std::uint8_t>("abdfhjlp;' ,"[rng() % 12]));
        else if (r == 14)
            k.Key(8);
        else
            k.Key('\r');
    }
}

TEST(ScreenWriterOnVterm, SessionScreensShowOnEveryTerminalType) {
    test::TempDir dir;
    BuildSample(dir);
    struct Session {
        const char* name;
        void (*keys)(HeadlessBackend&);
    };
    const Session sessions[] = {
        {"browse", Browse},
        {"search", Search},
        {"menu", Menu},
        {"random keys", [](HeadlessBackend& k) { RandomKeys(k, 18, 600); }},
    };
    for (const Session& s : sessions) {
        HeadlessBackend keys;
        test::SkipTitle(keys);
        s.keys(keys);
        keys.Ext(kScanAltX);
        std::vector<Frame> frames = SessionFrames(dir, keys);
        ASSERT_GT(frames.size(), 10u) << s.name;
        for (const test::TerminalDescription& d : Descriptions())
            for (Size size : kSizes)
                EXPECT_EQ(PlayFrames(d, size, frames), "") << s.name << " on " << Name(d, size);
    }
}

}  // namespace
}  // namespace fehrest
