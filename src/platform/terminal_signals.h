// Signals that end the program or reach the terminal backend. A hangup,
// SIGTERM or any other signal that ends the process by default (a fault, an
// alarm, a limit) may come at any moment, also while no key is being read, so
// the handlers put the terminal back themselves: they write bytes prepared while
// the terminal was set up and reset the saved terminal modes, both safe inside
// a signal handler, and end the process. SIGINT is the break request (Ctrl-C
// while break checking is on): "^C" and exit status 255. A suspend (Ctrl-Z)
// puts the terminal back the same way, stops, and on its return takes the
// terminal again and asks for the whole screen to be drawn anew. A window
// resize only raises a flag the backend reads before it next draws.
#pragma once

#include <termios.h>

#include <string>

namespace fehrest {

// Installs the handlers for SIGINT, SIGTSTP, SIGWINCH and every signal whose
// default action ends the process (SIGPIPE aside), which end the run's
// leftovers (platform/run_leftovers.h) first; safe to call more than once.
void InstallTerminalSignalHandlers();

// What a handler writes to put the terminal back, and the modes to reset;
// set while the terminal is in the program's hands, cleared after Restore.
void SetEmergencyRestore(const std::string& bytes, const termios& userModes);
void ClearEmergencyRestore();

// What taking the terminal again after a suspend writes, and the program's
// own modes to set; kept up to date while the terminal is the program's.
void SetResumeState(const std::string& bytes, const termios& programModes);

// Puts the terminal back from the prepared bytes and modes; what the handlers
// call, also usable once the program's own restore cannot run.
void EmergencyRestore();

// True once for each batch of window size changes since the last call.
bool TakeResizeRequest();

// True once after each return from a suspend: what the terminal shows is
// unknown.
bool TakeRedrawRequest();

}  // namespace fehrest
