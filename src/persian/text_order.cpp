// Persian text: text_order.
#include "persian/search_line.h"
