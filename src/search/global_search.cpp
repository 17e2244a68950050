// Global search and result windows (placeholder until the search work lands).
#include "search/global_search.h"

#include "app/program.h"

namespace fehrest {

bool GlobalSearch(Program&) { return false; }
void SearchAll(Program&) {}
void CloseCurrentWindow(Program&) {}
void NextWindow(Program&) {}
void PreviousWindow(Program&) {}

}  // namespace fehrest
