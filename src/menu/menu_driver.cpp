// Menus: menu_driver.
#include "menu/menu_tree.h"
