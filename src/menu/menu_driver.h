// The menu driver: drawing boxes and items, and running the pull-down menu that
// ESC opens. Each open box is one level of RunMenu; a chosen leaf's pair goes
// to the dispatcher at once, and the main loop acts on what the pair holds when
// the menu has closed.
#pragma once

#include <cstdint>

namespace fehrest {

struct Program;
struct MenuBox;
struct MenuItem;

// How a box closed; the box that opened it needs to know.
enum class MenuEnd { kEscaped, kChosen };

// One item at anchor column x, row y. The background current on entry is the
// one under the mark.
void DrawMenuItem(Program& p, const MenuBox& box, const MenuItem& item, int x, int y,
                  int background, int textColour, int hotkeyColour, int markColour);
void DrawMenuItemNormal(Program& p, const MenuBox& box, const MenuItem& item, int x, int y);
void DrawMenuItemHighlighted(Program& p, const MenuBox& box, const MenuItem& item, int x, int y);
void DrawMenuItems(Program& p, const MenuBox& box);

// Runs one box over p.loop.menuCommand / menuArgument until it closes; the
// screen is as before when it returns.
MenuEnd RunMenu(Program& p, MenuBox& box);
// The menu from the bar, as ESC in the main loop opens it.
void RunMenu(Program& p);

}  // namespace fehrest
