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
inline std::uint8_t DerivedLevel(std::int32_t subNo, std::int32_t partNo) {
    if (subNo == 0) return '*';
    if (partNo == 0) return '/';
    return '.';
}
std::uint8_t DerivedLevel(const IndexEntry& e);

bool IsVisible(const IndexEntry& e, const LevelSets& levels);
// The level sets as a table by mark, made once for a pass over many entries
// under the same sets, so that no entry searches the sets.
struct LevelTable {
    static constexpr std::uint8_t kInLevelSet = 1, kInExtraSet = 2;
    std::array<std::uint8_t, 256> in;
};
LevelTable LevelTableOf(const LevelSets& levels);
// Whether an entry of this level mark is hidden whatever its numbers.
inline bool HiddenByMark(const LevelTable& table, std::uint8_t levelMark) {
    return table.in[levelMark] == 0;
}
// Whether an entry of this level mark is shown whatever its numbers.
inline bool ShownByMark(const LevelTable& table, std::uint8_t levelMark) {
    return (table.in[levelMark] & LevelTable::kInLevelSet) != 0;
}
// IsVisible through the table, for an entry's mark and numbers.
inline bool IsVisible(const LevelTable& table, std::uint8_t levelMark, std::int32_t subNo,
                      std::int32_t partNo) {
    const std::uint8_t in = table.in[levelMark];
    if (in & LevelTable::kInLevelSet) return true;
    return (in & LevelTable::kInExtraSet) &&
           (table.in[DerivedLevel(subNo, partNo)] & LevelTable::kInLevelSet);
}
bool IsVisible(const IndexEntry& e, const LevelTable& table);
// For currentEntry under the run's level sets.
bool IsVisible(const Program& p);

}  // namespace fehrest
