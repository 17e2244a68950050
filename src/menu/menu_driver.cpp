// Menu driver (placeholder until the menu work lands).
#include "menu/menu_driver.h"

#include "app/program.h"

namespace fehrest {

void RunMenu(Program&) {}

}  // namespace fehrest
