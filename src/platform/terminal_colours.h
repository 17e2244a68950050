// The PC text attribute on an ANSI terminal: the 16 PC colours numbered as the
// PC palette (1 blue, 4 red) map onto the terminal's ANSI numbers (4 blue,
// 1 red). A terminal with 16 colours gets the bright ones as ANSI 8..15; one
// with 8 shows a bright foreground as bold; one without colours keeps only
// bold and reverse. Pure, so the mapping is tested without a terminal.
#pragma once

#include <cstdint>

namespace fehrest {

enum class ColourDepth { kNone, kEight, kSixteen };

struct CellStyle {
    int fore = 7;  // ANSI colour numbers
    int back = 0;
    bool bold = false;
    bool blink = false;
    bool reverse = false;  // only without colours
};

// The ANSI number of PC colour 0..7.
int AnsiOfPcColour(int pc);

CellStyle StyleForAttr(std::uint8_t attr, ColourDepth depth);

}  // namespace fehrest
