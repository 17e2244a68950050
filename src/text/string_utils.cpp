// String utilities (8.1).
#include "text/string_utils.h"
