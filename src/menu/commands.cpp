// Menus: commands.
#include "menu/menu_tree.h"
