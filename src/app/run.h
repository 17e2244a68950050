// The whole run of the program on whatever backend its console has.
#pragma once

#include "records/program.h"

namespace fehrest {

// Opens the data files (the index and the word index) in the current
// directory, the start-up's file steps, ahead of the rest: the program entry
// does this before it takes the terminal, so that a file missing, unreadable
// or not a regular file ends the run with the terminal untouched.
void OpenDataFiles(Program& p);

// Runs the whole program (start-up, main loop, shut-down) on the given backend
// in the current directory; returns the exit status. The data files are opened
// in their place unless OpenDataFiles has opened them. A fatal error ends it
// with ProgramExit, which the caller handles (the entry restores the terminal
// first).
int RunFehrest(Program& p);

}  // namespace fehrest
