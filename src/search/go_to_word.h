// Enter on the main window: jump to the next visible entry holding the word.
#pragma once

namespace fehrest {

struct Program;

void GoToWord(Program& p);

}  // namespace fehrest
