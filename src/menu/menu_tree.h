// The menu tree: boxes, items, colour schemes, built once at start-up.
// (Filled in by the menu work.)
#pragma once

namespace fehrest {

struct Program;

struct MenuState {};

void BuildMenus(Program& p);
void DrawMenuItems(Program& p);  // the bar's items on row 1 (Part of the main screen)

}  // namespace fehrest
