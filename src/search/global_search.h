// F3: collect every entry holding the word into a new result window; switching
// and closing result windows.
#pragma once

namespace fehrest {

struct Program;

// How the search reads the index around its hits: from the index's decoded
// numbers where the index is held in memory whole, or always through the entry
// store entry by entry (as it does for a damaged index; tests compare the two).
enum class IndexReading { kHeldWhereItCan, kThroughStore };

bool GlobalSearch(Program& p, IndexReading reading = IndexReading::kHeldWhereItCan);
// "SEARCH" "ALL"
void SearchAll(Program& p, IndexReading reading = IndexReading::kHeldWhereItCan);
void CloseCurrentWindow(Program& p);  // "WINDOWCLOSE" "CURRENT"
void NextWindow(Program& p);
void PreviousWindow(Program& p);

}  // namespace fehrest
