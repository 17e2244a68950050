// Persian keyboard layout input: Unicode letters to the Latin keys that type them.
#include "persian/keyboard_map.h"
