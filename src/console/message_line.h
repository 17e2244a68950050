// The message line: the status text and the messages shown on row 25 after
// each key, and the cancel question a long search or print asks there.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen_settings.h"
#include "text/pstring.h"

namespace fehrest {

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

// The message of a code, visual order; codes above 6 name the fault.
Str MessageText(std::uint8_t code);

// Rewrites columns 2..79 of row 25: the status text on the left and the
// message of the code right-aligned; leaves the message colours current.
void ShowMessage(Console& c, const ScreenColours& colours, const Str& status, std::uint8_t code);

// Asks on a saved screen whether to cancel, with a bell; the keys typed ahead
// are dropped first. True when the answer is yes.
bool AskToCancel(Console& c, Keyboard& k, const ScreenColours& colours);

}  // namespace fehrest
