// The command dispatcher of command pairs and the print settings it owns. The
// menu driver calls it for every chosen leaf, the main loop for F3, F7 and F10.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

struct Program;
struct MenuBox;
struct MenuItem;

struct PrintSettings {
    PStr<20> printerType = "(B/W)  ";   // or "(COLOR)"
    PStr<20> outputDevice = "PRINTER";  // or "FILE   "
    std::int32_t printFileCounter = 0;  // the number of the last print-to-file job
};

// Carries out MenuCommand / MenuArgument of the main loop state and may rewrite
// the pair to ask for a redraw; box and item name the menu item that chose the
// pair, or are null for F3, F7 and F10.
void DispatchMenuCommand(Program& p, MenuBox* box, MenuItem* item);

}  // namespace fehrest
