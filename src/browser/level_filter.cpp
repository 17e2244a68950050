// The level filter. A title line is shown when its own level is on; a
// continuation or address line needs its kind on in the extra set and the
// title level of its own numbers on in the level set.
#include "browser/level_filter.h"

#include <algorithm>

#include "records/program.h"

namespace fehrest {

namespace {

template <int Cap>
bool Holds(const PStr<Cap>& set, std::uint8_t mark) {
    return std::find(set.bytes.begin(), set.bytes.begin() + set.length, mark) !=
           set.bytes.begin() + set.length;
}

}  // namespace

std::uint8_t DerivedLevel(const IndexEntry& e) {
    return DerivedLevel(e.subNo, e.partNo);
}

bool IsVisible(const IndexEntry& e, const LevelSets& levels) {
    if (Holds(levels.levelSet, e.levelMark)) return true;
    return Holds(levels.extraSet, e.levelMark) && Holds(levels.levelSet, DerivedLevel(e));
}

LevelTable LevelTableOf(const LevelSets& levels) {
    LevelTable table;
    table.in.fill(0);
    for (int i = 0; i < levels.levelSet.length; ++i)
        table.in[levels.levelSet[i]] |= LevelTable::kInLevelSet;
    for (int i = 0; i < levels.extraSet.length; ++i)
        table.in[levels.extraSet[i]] |= LevelTable::kInExtraSet;
    return table;
}

bool IsVisible(const IndexEntry& e, const LevelTable& table) {
    return IsVisible(table, e.levelMark, e.subNo, e.partNo);
}

bool IsVisible(const Program& p) {
    return IsVisible(p.browser.currentEntry, p.levels);
}

}  // namespace fehrest
