// Where the entries of each level stand in the index: one class byte an entry
// (its level mark's kind and the title level of its numbers, which together
// decide what the level filter shows) and, for every 64 entries, the classes
// among them. A filtered key in the main window finds the next or previous
// shown entry from these, passing over blocks of hidden entries at a time,
// where reading the index would pass over them one by one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "records/browser_state.h"

namespace fehrest {

// The kinds of level mark the level sets can hold: the three title marks,
// the blank and '=' of the extra set, the '-' of a free place, and any other
// byte, which no set holds.
inline constexpr int kMarkKinds = 7;
inline constexpr int kLevelClasses = kMarkKinds * 3;
static_assert(kLevelClasses < 31, "a class mask is 32 bits, the top one for no class");
// A result entry that names no record of the index: reading it leaves the
// entry's fields as they were, so it shows where the entry read before it
// showed. Only a result window's positions hold it.
inline constexpr std::uint8_t kNoRecordClass = kLevelClasses;
inline constexpr std::uint32_t kNoRecordBit = 1u << kNoRecordClass;
inline constexpr int kPositionBlockShift = 6;

namespace level_classes {
inline constexpr std::uint8_t kKindMarks[kMarkKinds - 1] = {'*', '/', '.', '-', ' ', '='};
inline constexpr int kOtherKind = kMarkKinds - 1;
// The first class of each mark's kind, three a kind.
constexpr std::array<std::uint8_t, 256> MakeClassBases() {
    std::array<std::uint8_t, 256> bases{};
    bases.fill(kOtherKind * 3);
    for (int k = 0; k < kMarkKinds - 1; ++k)
        bases[kKindMarks[k]] = static_cast<std::uint8_t>(3 * k);
    return bases;
}
inline constexpr std::array<std::uint8_t, 256> kClassBase = MakeClassBases();
// A title's own mark decides whether it shows (no extra set holds a title
// mark), so the title level of its numbers is not looked at.
inline constexpr bool IsTitleMark(std::uint8_t mark) {
    return mark == '*' || mark == '/' || mark == '.';
}
}  // namespace level_classes

// Inline: the start-up count makes one for every entry of the index.
inline std::uint8_t DerivedLevelClass(std::int32_t subNo, std::int32_t partNo) {
    return subNo == 0 ? 0 : partNo == 0 ? 1 : 2;
}
inline std::uint8_t LevelClassOf(std::uint8_t levelMark, std::uint8_t derivedClass) {
    if (level_classes::IsTitleMark(levelMark)) return level_classes::kClassBase[levelMark];
    return static_cast<std::uint8_t>(level_classes::kClassBase[levelMark] + derivedClass);
}
inline std::uint8_t LevelClassOf(std::uint8_t levelMark, std::int32_t subNo, std::int32_t partNo) {
    return LevelClassOf(levelMark, DerivedLevelClass(subNo, partNo));
}
// Makes the block masks for the class bytes; false (and the table emptied)
// when a byte is no class (kNoRecordClass is one where `noRecords` allows).
bool FinishLevelPositions(LevelPositions& t, bool noRecords = false);

// The classes the level sets show, or none when a set holds a byte the
// classes do not tell apart.
std::optional<std::uint32_t> ShownClasses(const LevelSets& sets);

inline std::int32_t PositionedEntries(const LevelPositions& t) {
    return static_cast<std::int32_t>(t.classes.size());
}
// The first entry from `from` on whose class is in `shown`; the entry count
// when there is none.
std::int32_t NextShownEntry(const LevelPositions& t, std::uint32_t shown, std::int32_t from);
// The last entry up to `from` whose class is in `shown`; -1 when there is none.
std::int32_t PreviousShownEntry(const LevelPositions& t, std::uint32_t shown, std::int32_t from);

// For a result window's positions, which may hold kNoRecordClass: the first
// entry from `from` on, or the last up to it, that reading the entries one by
// one in that direction would show, where `lastShown` says whether the entry
// read before `from` showed; it is left saying so of the last entry passed
// (the one returned shows). The entry count, or -1, when there is none.
std::int32_t NextShownResult(const LevelPositions& t, std::uint32_t shown, std::int32_t from,
                             bool& lastShown);
std::int32_t PreviousShownResult(const LevelPositions& t, std::uint32_t shown, std::int32_t from,
                                 bool& lastShown);
// The last, or the first, entry of from..to that names a record; -1 when none
// does.
std::int32_t LastRecordEntry(const LevelPositions& t, std::int32_t from, std::int32_t to);
std::int32_t FirstRecordEntry(const LevelPositions& t, std::int32_t from, std::int32_t to);

}  // namespace fehrest
