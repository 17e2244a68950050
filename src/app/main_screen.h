// The static main screen (bar row, frame, scroll bar, search prompt, message
// line) painted once and saved, and the message line rewritten after each key.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

struct Program;

// Message codes of the message line.
enum MessageCode : std::uint8_t {
    kNoMessage = 0,
    kNotFound = 1,
    kSearching = 2,
    kNoPartialSearch = 3,
    kNoPrintHere = 4,
    kTooManySearches = 5,
    kCancelQuestion = 6,
};

// The status text at the left of the message line (F3, S/F6, F10 help).
extern const Str kStatusText;

// Paints the static main screen and saves it into screenImage.
void DrawMainScreen(Program& p);

// The message of a code, visual order; codes above 6 name the fault.
Str MessageText(std::uint8_t code);

// Rewrites columns 2..79 of row 25: the status text on the left and the
// message of the code right-aligned; leaves the message colours current.
void ShowMessage(Program& p, const Str& status, std::uint8_t code);

}  // namespace fehrest
