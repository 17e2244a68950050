// Search: go_to_word.
#include "search/word_index.h"
