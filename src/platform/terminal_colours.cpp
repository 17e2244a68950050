// The PC attribute byte as ANSI colours, attributes and colour pairs.
#include "platform/terminal_colours.h"

namespace fehrest {
namespace {

// PC palette order (black blue green cyan red magenta brown grey) in ANSI
// numbers (black red green yellow blue magenta cyan white).
const int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

int CombinationIndex(std::uint8_t attr, ColourDepth depth) {
    int fore = depth == ColourDepth::kSixteen ? (attr & 15) : (attr & 7);
    int foreCount = depth == ColourDepth::kSixteen ? 16 : 8;
    return ((attr >> 4) & 7) * foreCount + fore;
}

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

int PairsNeeded(ColourDepth depth) {
    switch (depth) {
        case ColourDepth::kSixteen:
            return 128;
        case ColourDepth::kEight:
            return 64;
        case ColourDepth::kNone:
            return 0;
    }
    return 0;
}

int PairForAttr(std::uint8_t attr, ColourDepth depth, int pairsAvailable) {
    if (depth == ColourDepth::kNone) return 0;
    int index = CombinationIndex(attr, depth);
    if (pairsAvailable > PairsNeeded(depth)) return index + 1;
    constexpr int kGreyOnBlack = 7;  // the usual default pair 0
    if (index == kGreyOnBlack) return 0;
    if (index == 0) return kGreyOnBlack;
    return index;
}

}  // namespace fehrest
