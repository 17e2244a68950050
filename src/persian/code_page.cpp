// The code page's letters and forms (filled in by the Persian text work).
#include "persian/code_page.h"
