// Search: word_index.
#include "search/word_index.h"
