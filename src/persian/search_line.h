// The search line: the typed word in logical order and the next position to type.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

struct Program;

struct SearchLine {
    PStr<20> text;
    std::uint8_t cursor = 1;  // 1..20
};

// Handles a plain key; true when it was a search-line key (a KeyboardMap
// character, Backspace or the blank).
bool EditSearchLine(Program& p, std::uint8_t keyCode);
void DrawSearchLine(Program& p);

}  // namespace fehrest
