// Search: global_search.
#include "search/word_index.h"
