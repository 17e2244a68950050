// The whole run: start-up, main loop and shut-down on whatever backend the
// console holds.
#include "app/program.h"

namespace fehrest {

int RunFehrest(Program& p)
{
    // Placeholder until start-up and the main loop land: a blank screen that
    // any key ends.
    SetBack(p.console, 0);
    ClearScreen(p.console);
    GetKey(p.console, p.keyboard);
    return 0;
}

}  // namespace fehrest
