// The main window's level totals and the level class of every entry
// (level_positions.h) remembered between runs: counting them reads the whole
// index, which costs more than the rest of a start-up. They are kept with the
// index file's stamp and used only while the file is unchanged; the cache
// keeps the last few indexes met, so that switching between them counts none
// again.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/user_cache.h"

namespace fehrest {

struct LevelTotals {
    std::int32_t part = 0, sub = 0, main = 0;
    bool operator==(const LevelTotals&) const = default;
};

// What is remembered of one index.
struct RememberedLevels {
    FileStamp stamp;
    LevelTotals totals;
    std::vector<std::uint8_t> classes;  // one an entry
    bool operator==(const RememberedLevels&) const = default;
};

inline constexpr char kLevelTotalsCacheName[] = "level-totals";
inline constexpr std::size_t kRememberedIndexes = 4;
// A larger index is counted at every start: its classes would make the cache
// file larger than the count is slow.
inline constexpr std::size_t kMostRememberedEntries = 1 << 20;

// The file's text: the heading, then each index, the most recent first: a line
// of its stamp, its totals and its entry count, all decimal, then one class
// byte an entry.
std::string LevelCacheText(const std::vector<RememberedLevels>& indexes);
// The indexes the text holds, or none when any part of it is out of form.
std::optional<std::vector<RememberedLevels>> LevelCacheFromText(std::string_view text);

// What the cache directory remembers of exactly this state of the index, if
// it can be its own (its entry count, no totals above it).
std::optional<RememberedLevels> CachedLevels(const std::string& directory, const FileStamp& index,
                                             std::int32_t entryCount);
// Remembers an index first, before the others the cache holds (an older state
// of the same file dropped), up to kRememberedIndexes.
void RememberLevels(const std::string& directory, const RememberedLevels& index);

}  // namespace fehrest
