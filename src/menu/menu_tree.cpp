// Menu tree (placeholder until the menu work lands).
#include "menu/menu_tree.h"

#include "app/program.h"

namespace fehrest {

void BuildMenus(Program&) {}
void DrawMenuItems(Program&) {}

}  // namespace fehrest
