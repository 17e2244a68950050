// The built-in menu tree that start-up builds once, and the bar's items drawn
// on the main screen. Only the marks of the Range items change afterwards (the
// dispatcher writes them).
#pragma once

#include "records/menu_state.h"

namespace fehrest {

struct Program;

void BuildMenus(Program& p);
void DrawMenuItems(Program& p);  // the bar's items on row 1 (the main screen)

// The background of the menu bar row (the normal background of the bar's
// colour scheme), which the main screen paints row 1 with.
int MenuBarBackground(const Program& p);

}  // namespace fehrest
