// Signals that end the program or reach the terminal backend. A hangup or
// SIGTERM may come at any moment, also while no key is being read, so the
// handlers put the terminal back themselves: they write bytes prepared while
// the terminal was set up and reset the saved terminal modes, both safe inside
// a signal handler, and end the process. SIGINT is the break request (Ctrl-C
// while break checking is on): "^C" and exit status 255. A window resize only
// raises a flag the backend reads before it next draws.
#pragma once

#include <termios.h>

#include <string>

namespace fehrest {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP, SIGQUIT and SIGWINCH;
// safe to call more than once. Must run before the terminal library starts,
// so that it leaves these signals to us.
void InstallTerminalSignalHandlers();

// What a handler writes to put the terminal back, and the modes to reset;
// set while the terminal is in the program's hands, cleared after Restore.
void SetEmergencyRestore(const std::string& bytes, const termios& userModes);
void ClearEmergencyRestore();

// Puts the terminal back from the prepared bytes and modes; what the handlers
// call, also usable once the program's own restore cannot run.
void EmergencyRestore();

// True once for each batch of window size changes since the last call.
bool TakeResizeRequest();

}  // namespace fehrest
