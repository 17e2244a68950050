// Browser: browse_window.
#include "browser/index_store.h"
