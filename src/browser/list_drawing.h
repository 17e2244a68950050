// The list of the current window, drawn by DrawWindow, and the level test
// the navigation keys share with it.
#pragma once

#include <cstdint>
#include <optional>

namespace fehrest {

struct Program;
struct DeferredRecord;
struct LevelTable;

// Up to listRows lines of slot s from wherever its file stands, setting its
// first and last shown entries.
void DrawList(Program& p, int s);

// The classes the level filter shows in slot 0, when its level positions can
// stand in for reading its entries one by one (made for the index as it is,
// whole records read over a currentEntry of the stored widths) and the filter
// hides entries there are: a key then finds the shown entries from them.
std::optional<std::uint32_t> PositionedShownClasses(Program& p, int s);

// Whether the level filter shows the entry just read. Where its level mark
// decides, or its numbers read from the record held back do, the rest of it
// stays held back: a caller that draws it settles it.
bool ShownAfterRead(Program& p, DeferredRecord& deferred, const LevelTable& levels);

}  // namespace fehrest
