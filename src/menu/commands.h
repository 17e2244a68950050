// The command dispatcher of command pairs. The menu driver calls it for every
// chosen leaf, the main loop for F3, F7 and F10.
#pragma once

namespace fehrest {

struct Program;
struct MenuItem;

// Carries out MenuCommand / MenuArgument of the main loop state and may rewrite
// the pair to ask for a redraw; item is the menu item that chose the pair, or
// null for F3, F7 and F10.
void DispatchMenuCommand(Program& p, MenuItem* item);

}  // namespace fehrest
