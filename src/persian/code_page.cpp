// Persian text: code_page.
#include "persian/search_line.h"
