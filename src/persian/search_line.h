// The search line: the typed word in logical order and the next position to type.
#pragma once

#include <cstdint>

#include "records/search_line_state.h"

namespace fehrest {

struct Program;

// What a plain key did to the search line.
enum class LineEdit : std::uint8_t {
    kNotOurs,      // no search-line key (a KeyboardMap character, Backspace or the blank)
    kEdited,       // taken; the word's letters stand as before or grew
    kWordChanged,  // a letter erased: the next Enter must start a new lookup
};

LineEdit EditSearchLine(Program& p, std::uint8_t keyCode);
void DrawSearchLine(Program& p);

}  // namespace fehrest
