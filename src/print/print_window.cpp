// Printing: print_window.
#include "menu/commands.h"
