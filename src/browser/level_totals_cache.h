// The main window's level totals remembered between runs: counting them reads
// the whole index, which costs more than the rest of a start-up. They are kept
// with the index file's stamp and used only while the file is unchanged.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/user_cache.h"

namespace fehrest {

struct LevelTotals {
    std::int32_t part = 0, sub = 0, main = 0;
    bool operator==(const LevelTotals&) const = default;
};

inline constexpr char kLevelTotalsCacheName[] = "level-totals";

std::string LevelTotalsText(const FileStamp& index, const LevelTotals& totals);
// The totals the text holds for exactly this state of the index, if they can
// be its own (none above zero or more than its entries).
std::optional<LevelTotals> LevelTotalsFromText(std::string_view text, const FileStamp& index,
                                               std::int32_t entryCount);

// The remembered totals in the cache directory, or none.
std::optional<LevelTotals> CachedLevelTotals(const std::string& directory, const FileStamp& index,
                                             std::int32_t entryCount);
void RememberLevelTotals(const std::string& directory, const FileStamp& index,
                         const LevelTotals& totals);

}  // namespace fehrest
