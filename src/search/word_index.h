// The word index: the block tree "melq02.qdn" and the word list "MELQ03.qdn",
// opened at start-up, and the prefix lookups over them.
#pragma once

#include <cstdint>

#include "records/search_state.h"
#include "text/pstring.h"

namespace fehrest {

struct Program;

void OpenWordIndex(Program& p);
void ResetWordSearch(Program& p);
std::int32_t FindFirstWord(Program& p, const Str& visualWord);
std::int32_t FindNextWord(Program& p, const Str& visualWord);
// FindNextWord for a key already in the word list's order, for a caller that
// steps through thousands of records with one key.
std::int32_t FindNextWordOfKey(Program& p, const Str& key);

}  // namespace fehrest
