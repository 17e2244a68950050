// Menus: menu_tree.
#include "menu/menu_tree.h"
