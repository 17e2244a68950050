// The menu driver: drawing boxes and running the pull-down menu on ESC.
#pragma once

namespace fehrest {

struct Program;

void RunMenu(Program& p);

}  // namespace fehrest
