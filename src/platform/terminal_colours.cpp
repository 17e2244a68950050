// The PC attribute byte as ANSI colours and attributes.
#include "platform/terminal_colours.h"

namespace fehrest {
namespace {

// PC palette order (black blue green cyan red magenta brown grey) in ANSI
// numbers (black red green yellow blue magenta cyan white).
const int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int AnsiOfPcColour(int pc) {
    return kAnsiOfPc[pc & 7];
}

CellStyle StyleForAttr(std::uint8_t attr, ColourDepth depth) {
    CellStyle s;
    int fore = attr & 15;
    int back = (attr >> 4) & 7;
    bool bright = (fore & 8) != 0;
    s.blink = (attr & 0x80) != 0;
    s.back = AnsiOfPcColour(back);
    s.fore = AnsiOfPcColour(fore) + (bright && depth == ColourDepth::kSixteen ? 8 : 0);
    s.bold = bright && depth != ColourDepth::kSixteen;
    s.reverse = depth == ColourDepth::kNone && back != 0;
    return s;
}

}  // namespace fehrest
