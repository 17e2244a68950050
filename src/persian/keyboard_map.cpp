// Persian text: keyboard_map.
#include "persian/search_line.h"
