// Fuzzes the screen writer against libvterm: a run of images made by edits
// (runs of cells, bands moved up or down, new colours under a rectangle's
// glyphs), each update played into the emulated terminal, which must then show
// the image cell by cell with the cursor where it was asked for.
//
// Input: the terminal type (byte 0: one of the checked types, or the first
// without colours), the terminal's size (byte 1), then up to 64 steps of
// six bytes, which end before a ninth update:
//   0 run      row, column, length, glyph, attribute
//   1 band     top, bottom, shift (-12..12), glyph, attribute of the new rows
//   2 colours  top, left, height, width, attribute
//   3 update   cursor row, cursor column, whether the cursor is placed
//   4 forget   the screen is forgotten (a resize, a return from a suspend)
//   5 pair     row, column, two glyphs under the cell's attribute
// A last update follows the steps; for one input in sixteen (byte 1's high
// bits 0) its check looks at every cell.
#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "platform/screen_writer.h"
#include "support/vterm_screen.h"

namespace {

using namespace fehrest;

constexpr int kRows = 25, kColumns = 80;
// Two or three updates take the writer to any screen, pen, cursor and region
// it keeps. Under the sanitizers 256 steps of edits cost some 6 ms, 64 about
// 1.5: the fuzzer is better off with four times the inputs. An update (the
// writer, libvterm and the check) costs many times an edit, and inputs the
// fuzzer grows hold two dozen of them: eight, and the last one, are plenty.
constexpr std::size_t kMostSteps = 64;
constexpr int kMostUpdates = 8;
// Each check looks at the cells that changed, which has been found to give
// the verdict of a look at every cell; a look at every one (2,000 cells
// read from libvterm, the most of a short input's time) at the end of some
// inputs still watches that.
constexpr std::size_t kEveryCellOnceIn = 16;

struct Size {
    int lines, columns;
};
// The image's size, larger both ways, by one both ways, and taller only: a
// write into the last column then waits to wrap onto a row the terminal has.
// The writer tells only the image's size from a larger one, each way; a much
// larger terminal costs libvterm's resets and clears five times as much.
constexpr Size kSizes[] = {{25, 80}, {30, 100}, {26, 81}, {30, 80}};

// Made once for the process: a writer for each description and an emulated
// terminal of each size. Each input takes its writer as the program takes its
// own after a resize (the screen forgotten, the new size given: the strings
// it has made stay, as they depend on neither) and its terminal reset.
struct Terminals {
    std::vector<test::TerminalDescription> descriptions;
    std::vector<ScreenWriter> writers;                        // by description
    std::vector<std::unique_ptr<test::VtermScreen>> screens;  // by size

    Terminals() {
        for (const std::string& term : test::CheckedTerminalTypes())
            descriptions.push_back(test::DescribeTerminal(term));
        descriptions.push_back(test::DescribeTerminal(test::CheckedTerminalTypes()[0], true));
        writers.resize(descriptions.size());
        for (std::size_t d = 0; d < descriptions.size(); ++d)
            test::SetUpWriterFor(writers[d], descriptions[d], kSizes[0].lines, kSizes[0].columns);
        for (const Size& z : kSizes)
            screens.push_back(std::make_unique<test::VtermScreen>(z.lines, z.columns));
    }
};

Terminals& TheTerminals() {
    static Terminals* made = new Terminals;  // never freed: the fuzzer ends by exit
    return *made;
}

struct Run {
    const test::TerminalDescription& d;
    ScreenWriter& w;
    test::VtermScreen& vt;
    std::uint8_t cells[kRows * kColumns * 2];

    Run(Terminals& t, std::size_t description, std::size_t size)
        : d(t.descriptions[description]), w(t.writers[description]), vt(*t.screens[size]) {
        ForgetScreen(w);
        w.termLines = kSizes[size].lines;
        w.termColumns = kSizes[size].columns;
        vt.Reset();
        static const auto blankImage = [] {
            std::array<std::uint8_t, sizeof cells> image;
            for (std::size_t i = 0; i < image.size(); i += 2) {
                image[i] = ' ';
                image[i + 1] = 0x07;
            }
            return image;
        }();
        std::copy(blankImage.begin(), blankImage.end(), cells);
    }

    void Update(int row, int col, bool place) {
        vt.Play(UpdateScreen(w, cells, row, col, place));
        std::string wrong = vt.Mismatches(cells, d.depth, row, col, place);
        if (wrong.empty()) return;
        std::fprintf(stderr, "%s:\n%s", d.term.c_str(), wrong.c_str());
        fuzz::Broken("libvterm shows the image", __FILE__, __LINE__);
    }

    void Fill(int row, int col, int length, std::uint8_t glyph, std::uint8_t attr) {
        for (int x = col; x < col + length && x < kColumns; ++x) {
            cells[2 * (row * kColumns + x)] = glyph;
            cells[2 * (row * kColumns + x) + 1] = attr;
        }
    }

    void MoveBand(int top, int bottom, int by, std::uint8_t glyph, std::uint8_t attr) {
        if (top > bottom) std::swap(top, bottom);
        std::uint8_t old[sizeof cells];
        std::copy(cells, cells + sizeof cells, old);
        for (int y = top; y <= bottom; ++y) {
            int from = y + by;
            if (from >= top && from <= bottom)
                std::copy_n(&old[2 * from * kColumns], 2 * kColumns, &cells[2 * y * kColumns]);
            else
                Fill(y, 0, kColumns, glyph, attr);
        }
    }

    void Colour(int top, int left, int height, int width, std::uint8_t attr) {
        for (int y = top; y < top + height && y < kRows; ++y)
            for (int x = left; x < left + width && x < kColumns; ++x)
                cells[2 * (y * kColumns + x) + 1] = attr;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    Terminals& t = TheTerminals();
    Run run(t, data[0] % t.descriptions.size(), data[1] % std::size(kSizes));
    const bool lookAtEveryCell = data[1] / std::size(kSizes) % kEveryCellOnceIn == 0;
    data += 2;
    size -= 2;
    int updates = 0;
    for (std::size_t step = 0; step < kMostSteps && size >= 6; ++step, data += 6, size -= 6) {
        const int kind = data[0] % 6;
        if (kind == 3 && ++updates > kMostUpdates) break;
        const std::uint8_t* s = data + 1;
        const int row = s[0] % kRows, col = s[1] % kColumns;
        switch (kind) {
            case 0:
                run.Fill(row, col, 1 + s[2] % kColumns, s[3], s[4]);
                break;
            case 1:
                run.MoveBand(row, s[1] % kRows, s[2] % 25 - 12, s[3], s[4]);
                break;
            case 2:
                run.Colour(row, col, 1 + s[2] % kRows, 1 + s[3] % kColumns, s[4]);
                break;
            case 3:
                run.Update(row, col, (s[2] & 1) != 0);
                break;
            case 4:
                run.vt.Play(ForgetScreen(run.w));
                break;
            default:
                run.Fill(row, col, 1, s[2], run.cells[2 * (row * kColumns + col) + 1]);
                if (col + 1 < kColumns)
                    run.Fill(row, col + 1, 1, s[3], run.cells[2 * (row * kColumns + col) + 3]);
                break;
        }
    }
    if (lookAtEveryCell) run.vt.LookAtEveryCell();
    run.Update(kRows - 1, 0, true);
    return 0;
}
