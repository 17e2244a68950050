// Start-up and shut-down: the starting value of every setting and of the shared
// state, and what the run saves of the user's console to give it back at the end.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

struct Program;

// The application title on row 1 and on printouts, 43 code-page bytes in
// visual order.
extern const Str kAppTitle;

// Gives the screen settings, the level sets, appTitle and the shared state
// their start values. Needs the index file open (slot 0's size).
void SetDefaults(Program& p);

// What start-up saves of the console and gives back at shut-down.
struct SavedConsole {
    std::uint8_t fore = 7, back = 0;
    bool breakChecking = true;
};

// Saves the text attribute and the break-checking state, then switches break
// checking off.
SavedConsole SaveConsoleState(Program& p);
// The shut-down: attribute back, screen cleared in it, cursor shown, break
// checking as it was.
void ShutDown(Program& p, const SavedConsole& saved);

}  // namespace fehrest
