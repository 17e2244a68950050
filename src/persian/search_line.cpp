// Persian text: search_line.
#include "persian/search_line.h"
