// The PC attribute on ANSI terminals: colour numbers, bright colours with 16
// and with 8 colours, and one distinct colour pair per combination.
#include "platform/terminal_colours.h"

#include <gtest/gtest.h>

#include <set>

namespace fehrest {
namespace {

TEST(TerminalColours, PcColoursMapOntoAnsiNumbers) {
    struct Case {
        int pc, ansi;
    };
    const Case cases[] = {{0, 0}, {1, 4}, {2, 2}, {3, 6}, {4, 1}, {5, 5}, {6, 3}, {7, 7}};
    for (const Case& c : cases) EXPECT_EQ(AnsiOfPcColour(c.pc), c.ansi) << "PC colour " << c.pc;
}

TEST(TerminalColours, BrightForegroundIsAnsiBrightOrBold) {
    struct Case {
        std::uint8_t attr;
        ColourDepth depth;
        int fore, back;
        bool bold;
    };
    const Case cases[] = {
        {0x1E, ColourDepth::kSixteen, 11, 4, false},  // yellow on blue
        {0x1E, ColourDepth::kEight, 3, 4, true},
        {0x4F, ColourDepth::kSixteen, 15, 1, false},  // white on red
        {0x07, ColourDepth::kEight, 7, 0, false},
        {0x08, ColourDepth::kEight, 0, 0, true},  // dark grey: bold black
        {0x08, ColourDepth::kSixteen, 8, 0, false},
        {0x3C, ColourDepth::kSixteen, 9, 6, false},  // light red on cyan
    };
    for (const Case& c : cases) {
        CellStyle s = StyleForAttr(c.attr, c.depth);
        EXPECT_EQ(s.fore, c.fore) << std::hex << int(c.attr);
        EXPECT_EQ(s.back, c.back) << std::hex << int(c.attr);
        EXPECT_EQ(s.bold, c.bold) << std::hex << int(c.attr);
        EXPECT_FALSE(s.reverse);
    }
    EXPECT_TRUE(StyleForAttr(0x87, ColourDepth::kSixteen).blink);
    EXPECT_TRUE(StyleForAttr(0x70, ColourDepth::kNone).reverse);
    EXPECT_TRUE(StyleForAttr(0x0F, ColourDepth::kNone).bold);
}

// Every combination the depth tells apart gets its own pair within the
// terminal's pairs, and attributes that look the same share it.
TEST(TerminalColours, OnePairPerCombination) {
    struct Case {
        ColourDepth depth;
        int pairs;
    };
    const Case cases[] = {{ColourDepth::kSixteen, 256},
                          {ColourDepth::kSixteen, 32767},
                          {ColourDepth::kEight, 64},
                          {ColourDepth::kEight, 256}};
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int a = 0; a < 128; ++a) {
            int pair = PairForAttr(static_cast<std::uint8_t>(a), c.depth, c.pairs);
            EXPECT_GE(pair, 0);
            EXPECT_LT(pair, c.pairs);
            seen.insert(pair);
            EXPECT_EQ(pair, PairForAttr(static_cast<std::uint8_t>(a | 0x80), c.depth, c.pairs));
        }
        EXPECT_EQ(static_cast<int>(seen.size()), PairsNeeded(c.depth)) << c.pairs << " pairs";
        if (c.pairs > PairsNeeded(c.depth)) {
            EXPECT_EQ(seen.count(0), 0u);
        }
    }
    // Exactly 64 pairs: pair 0, the terminal's default, stands for grey on black.
    EXPECT_EQ(PairForAttr(0x07, ColourDepth::kEight, 64), 0);
    EXPECT_EQ(PairForAttr(0x0F, ColourDepth::kEight, 64), 0);
}

}  // namespace
}  // namespace fehrest
