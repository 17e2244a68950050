// Word index lookups (placeholder until the search work lands).
#include "search/word_index.h"

#include "app/program.h"

namespace fehrest {

void OpenWordIndex(Program& p) { ResetWordSearch(p); }
void ResetWordSearch(Program& p) { p.words.state = WordSearchState{}; }
std::int32_t FindFirstWord(Program&, const Str&) { return -1; }
std::int32_t FindNextWord(Program&, const Str&) { return -1; }

}  // namespace fehrest
