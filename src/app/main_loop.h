// The main loop: the outer redraw loop and the inner key loop with its dispatch.
#pragma once

namespace fehrest {

struct Program;

void MainLoop(Program& p);

}  // namespace fehrest
