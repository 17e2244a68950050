// The terminal as its terminfo description gives it, once setupterm has read
// that: capabilities made ready to write, the screen writer's strings and the
// colour depth. Whatever takes a terminal's strings (the backend, and the
// tests that play them into an emulator) takes them from here.
#pragma once

#include <string>

#include "platform/screen_writer.h"
#include "platform/terminal_colours.h"

namespace fehrest {

// A string capability without its padding; empty when the terminal lacks it.
std::string TerminfoString(const char* name);
int TerminfoNumber(const char* name);  // -1 when missing
bool TerminfoFlag(const char* name);

// The screen writer's strings; moveTo is empty for a terminal that cannot
// move the cursor.
TerminalStrings TerminfoScreenStrings();

// Colours are set by ANSI number (setaf/setab), so only their count matters.
ColourDepth TerminfoColourDepth();

}  // namespace fehrest
