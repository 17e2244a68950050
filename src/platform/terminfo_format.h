// Terminfo's parameterised strings written out without its interpreter,
// where a string is plain enough: the moves, erases and scroll regions of most
// terminals are text and decimal parameters only, and tiparm costs more than
// the rest of a screen update.
#pragma once

#include <optional>
#include <string>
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

}  // namespace fehrest
