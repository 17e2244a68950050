// The command dispatcher of command pairs. The menu driver calls it for every
// chosen leaf, the main loop for F3, F7 and F10.
#pragma once

namespace fehrest {

struct Program;
struct MenuBox;
struct MenuItem;

// Carries out MenuCommand / MenuArgument of the main loop state and may rewrite
// the pair to ask for a redraw; box and item name the menu item that chose the
// pair, or are null for F3, F7 and F10.
void DispatchMenuCommand(Program& p, MenuBox* box, MenuItem* item);

}  // namespace fehrest
