// Persian text: keyboard_map.
#include "persian/keyboard_map.h"
