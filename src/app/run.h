// The whole run of the program on whatever backend its console has.
#pragma once

#include "records/program.h"

namespace fehrest {

// Runs the whole program (start-up, main loop, shut-down) on the given backend
// in the current directory; returns the exit status. A fatal error ends it with
// ProgramExit, which the caller handles (the entry restores the terminal first).
int RunFehrest(Program& p);

}  // namespace fehrest
