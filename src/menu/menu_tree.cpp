// Menu tree (placeholder until the menu work lands).
#include "menu/menu_tree.h"

#include "app/program.h"

namespace fehrest {

void BuildMenus(Program&) {}
void DrawMenuItems(Program&) {}
int MenuBarBackground(const Program&) { return 4; }

}  // namespace fehrest
