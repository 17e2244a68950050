// The static main screen (bar row, frame, scroll bar, search prompt, message
// line) painted once and saved.
#pragma once

#include "console/message_line.h"

namespace fehrest {

struct Program;

// Paints the static main screen and saves it into screenImage.
void DrawMainScreen(Program& p);

}  // namespace fehrest
