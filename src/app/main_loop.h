// The main loop: the outer redraw loop and the inner key loop with its dispatch.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

struct Program;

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

void MainLoop(Program& p);

}  // namespace fehrest
