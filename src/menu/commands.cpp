// Command dispatcher (placeholder until the menu work lands): only the pairs the
// main loop sends itself.
#include "menu/commands.h"

#include "app/program.h"
#include "search/global_search.h"

namespace fehrest {

void DispatchMenuCommand(Program& p, MenuBox*, MenuItem*)
{
    if (p.loop.menuCommand == Str("SEARCH") && p.loop.menuArgument == Str("ALL")) SearchAll(p);
    if (p.loop.menuCommand == Str("WINDOWCLOSE") && p.loop.menuArgument == Str("CURRENT"))
        CloseCurrentWindow(p);
}

}  // namespace fehrest
