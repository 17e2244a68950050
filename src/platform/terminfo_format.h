// Terminfo strings made ready to write: padding taken out, and parameterised
// strings written out without terminfo's interpreter where they are plain
// enough (the moves, erases and scroll regions of most terminals are text and
// decimal parameters only, and tiparm costs more than the rest of an update).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fehrest {

struct PlainFormat {
    struct Piece {
        std::string text;
        int param = -1;  // 0 or 1: that parameter follows the text; -1 none
    };
    std::vector<Piece> pieces;
    int increment = 0;  // %i: the parameters count from 1
};

// The string's pieces when it holds only text, %%, %i and %p1%d / %p2%d;
// nothing for any other operation, which tiparm must interpret.
std::optional<PlainFormat> ParsePlainFormat(const std::string& cap);

// The string with its parameters a and b, as tiparm would make it.
std::string Render(const PlainFormat& format, int a, int b);

// The string without its padding ($<5>, $<2*/>): the delays a slow terminal
// needed, which tputs would make and a plain write would show as text.
std::string WithoutPadding(std::string_view s);

}  // namespace fehrest
