// The menu tree: boxes, items, colour schemes, built once at start-up.
// (Filled in by the menu work.)
#pragma once

namespace fehrest {

struct Program;

struct MenuState {};

void BuildMenus(Program& p);
void DrawMenuItems(Program& p);  // the bar's items on row 1 (Part of the main screen)

}  // namespace fehrest

namespace fehrest {
// The background of the menu bar row (the normal background of the first
// colour scheme), which the main screen paints row 1 with.
int MenuBarBackground(const Program& p);
}  // namespace fehrest
