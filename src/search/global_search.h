// F3: collect every entry holding the word into a new result window; switching
// and closing result windows.
#pragma once

namespace fehrest {

struct Program;

bool GlobalSearch(Program& p);
void SearchAll(Program& p);           // "SEARCH" "ALL"
void CloseCurrentWindow(Program& p);  // "WINDOWCLOSE" "CURRENT"
void NextWindow(Program& p);
void PreviousWindow(Program& p);

}  // namespace fehrest
