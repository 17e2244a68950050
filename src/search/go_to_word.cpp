// Go-to-word (placeholder until the search work lands).
#include "search/go_to_word.h"

#include "app/program.h"

namespace fehrest {

void GoToWord(Program&) {}

}  // namespace fehrest
