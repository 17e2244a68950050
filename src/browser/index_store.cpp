// Browser: index_store.
#include "browser/index_store.h"
