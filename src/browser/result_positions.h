// Where a result window's shown entries are: the level class of the record
// each result entry names, taken from the index's level positions and kept
// with the window for its file as it was when they were made. A filtered key
// in a result window finds the shown entries from these, as the main window
// does from its own, and reads those alone.
#pragma once

#include <cstdint>
#include <optional>

namespace fehrest {

struct Program;

// The classes the level filter shows in result slot s, when its positions can
// stand in for reading its entries one by one: the index's own can (whole
// records read over a currentEntry of the stored widths), the window's are
// made, or made again, for its file as it is now, and the filter hides
// entries there are.
std::optional<std::uint32_t> PositionedResultClasses(Program& p, int s);

// Whether the entry last read shows: a result entry naming no record, read
// next, shows as it does.
bool LastReadShown(const Program& p);

// Reads entry n of result slot s, leaving the entries and both slots as
// reading every entry from `walkFrom` to n, in that direction, would.
void ReadAsWalkedTo(Program& p, int s, std::int32_t walkFrom, std::int32_t n);

}  // namespace fehrest
