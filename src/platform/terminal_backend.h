// The terminal backend: shows the console on a real UTF-8 terminal and reads
// its keys. It owns the terminal from OpenTerminalBackend until Restore (or its
// destruction): raw input, the alternate screen, colours, cursor shape and the
// terminal's bidi mode, all put back on every way out, signals included.
#pragma once

#include <functional>
#include <memory>

#include "platform/backend.h"

namespace fehrest {

// The status of a run whose terminal went away (end of input): that of a
// process ended by SIGHUP.
inline constexpr int kTerminalClosedExit = 129;

// Sets up the terminal; the returned backend restores it when destroyed. A
// standard input that is no terminal, or a terminal type without a
// description, ends the program (ProgramExit, status 1).
std::unique_ptr<Backend> OpenTerminalBackend();

// A program's run on the terminal: installs the signal handling, opens the
// terminal, runs body and returns its exit status. However the run ends
// (return, ProgramExit from a fatal error or the break, an exception), the
// terminal is put back first; then the end's message goes to standard error.
int RunOnTerminal(const std::function<int(Backend&)>& body);

}  // namespace fehrest
