// The level filter: which entries the windows and printing show, by the entry's
// level mark and the title level its numbers give.
#pragma once

#include <cstdint>

namespace fehrest {

struct Program;
struct IndexEntry;
struct LevelSets;

// The title level an entry's numbers give: '*' main, '/' sub, '.' part.
std::uint8_t DerivedLevel(const IndexEntry& e);

bool IsVisible(const IndexEntry& e, const LevelSets& levels);
// For currentEntry under the run's level sets.
bool IsVisible(const Program& p);

}  // namespace fehrest
