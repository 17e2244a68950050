// Persian text: forms.
#include "persian/search_line.h"
