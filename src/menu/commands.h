// The command dispatcher of command pairs and the print settings it owns.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

struct Program;

struct PrintSettings {
    PStr<20> printerType = "(B/W)  ";
    PStr<20> outputDevice = "PRINTER";
    std::int32_t printFileCounter = 0;
};

// Carries out MenuCommand / MenuArgument of the main loop state; box and item
// name the menu item that chose the pair, or are null for F3, F7 and F10.
struct MenuBox;
struct MenuItem;
void DispatchMenuCommand(Program& p, MenuBox* box, MenuItem* item);

}  // namespace fehrest
