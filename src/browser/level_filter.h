// The level filter: which entries the windows and printing show, by the entry's
// level mark and the title level its numbers give.
#pragma once

#include <array>
#include <cstdint>

namespace fehrest {

struct Program;
struct IndexEntry;
struct LevelSets;

// The title level an entry's numbers give: '*' main, '/' sub, '.' part.
std::uint8_t DerivedLevel(const IndexEntry& e);

bool IsVisible(const IndexEntry& e, const LevelSets& levels);
// The level marks that hide an entry whatever its numbers, as a table made
// once for a pass over many entries under the same level sets.
struct HiddenMarks {
    std::array<bool, 256> hidden;
    bool operator[](std::uint8_t levelMark) const { return hidden[levelMark]; }
};
HiddenMarks HiddenMarksOf(const LevelSets& levels);
// For currentEntry under the run's level sets.
bool IsVisible(const Program& p);

}  // namespace fehrest
