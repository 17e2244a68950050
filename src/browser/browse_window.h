// The browse window: drawing the current window from the saved main screen and
// the seven navigation keys that move it through its file.
#pragma once

#include <cstdint>

namespace fehrest {

struct Program;

// Paints the current window from wherever its file stands: header line, lit
// arrow, search word, up to listRows shown entries and the scroll thumb.
void DrawWindow(Program& p);

// The screen row of the thumb for a window's first shown entry.
int ThumbRow(std::int32_t firstShown, std::int32_t entryCount);

// The navigation keys. Each positions the current window and asks for a redraw
// (clears keyLoop) when it can move, and does nothing otherwise.
void GoHome(Program& p);
void LineUp(Program& p);
void PageUp(Program& p);
void LineDown(Program& p);
void PageDown(Program& p);
void ScrollLeft(Program& p);
void ScrollRight(Program& p);

}  // namespace fehrest
