// Persian text: screen_glyphs.
#include "persian/search_line.h"
