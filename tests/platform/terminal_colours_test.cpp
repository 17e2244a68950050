// The PC attribute on ANSI terminals: colour numbers, bright colours with 16
// and with 8 colours.
#include "platform/terminal_colours.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace fehrest
