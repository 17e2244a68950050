// Browser: level_filter.
#include "browser/index_store.h"
