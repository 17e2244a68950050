// The main loop's record: whether the run and its key loop go on, the arrow
// lit, the message to show, and the command pair handed to the dispatcher.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

// The pair a command leaves to have the current window redrawn once it is
// done: the redraw command, with where the window starts again.
inline constexpr char kRedrawCommand[] = "REFRESH";
inline constexpr char kRedrawFromTop[] = "FROMTOP";          // its first entry
inline constexpr char kRedrawFromFirstShown[] = "FROMPGUP";  // the first entry it showed

struct LoopState {
    bool running = false;
    bool keyLoop = false;
    std::uint8_t arrowLit = 0;     // 0 none, 1 down, 2 up
    std::uint8_t messageCode = 0;  // 0..6
    Str statusString;
    Str menuCommand;
    Str menuArgument;
    // Set while the inner loop waits for its key, the point at which the run's
    // invariants hold (the long random-key test checks them there).
    bool waitingForKey = false;
};

}  // namespace fehrest
