// The level totals' cache file: one line of text after a heading, the index
// file's stamp and then the three totals, all decimal.
#include "browser/level_totals_cache.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace fehrest {

namespace {

constexpr std::string_view kHeading = "fehrest level totals 1\n";
constexpr std::size_t kStampFields = 7, kFieldCount = kStampFields + 3;
constexpr std::size_t kTextLimit = 512;

std::array<std::int64_t, kFieldCount> Fields(const FileStamp& s, const LevelTotals& t) {
    return {static_cast<std::int64_t>(s.device),
            static_cast<std::int64_t>(s.inode),
            s.size,
            s.modifiedSeconds,
            s.modifiedNanoseconds,
            s.changedSeconds,
            s.changedNanoseconds,
            t.part,
            t.sub,
            t.main};
}

// Exactly kFieldCount numbers separated by single spaces and ended by a newline.
std::optional<std::array<std::int64_t, kFieldCount>> ParseFields(std::string_view line) {
    std::array<std::int64_t, kFieldCount> fields{};
    const char* at = line.data();
    const char* end = line.data() + line.size();
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        auto [next, error] = std::from_chars(at, end, fields[i]);
        if (error != std::errc() || next == end) return std::nullopt;
        if (*next != (i + 1 == kFieldCount ? '\n' : ' ')) return std::nullopt;
        at = next + 1;
    }
    if (at != end) return std::nullopt;
    return fields;
}

}  // namespace

std::string LevelTotalsText(const FileStamp& index, const LevelTotals& totals) {
    std::string text(kHeading);
    for (std::int64_t field : Fields(index, totals)) text += std::to_string(field) + ' ';
    text.back() = '\n';
    return text;
}

std::optional<LevelTotals> LevelTotalsFromText(std::string_view text, const FileStamp& index,
                                               std::int32_t entryCount) {
    if (!text.starts_with(kHeading)) return std::nullopt;
    auto fields = ParseFields(text.substr(kHeading.size()));
    if (!fields) return std::nullopt;
    const auto expected = Fields(index, {});
    if (!std::equal(expected.begin(), expected.begin() + kStampFields, fields->begin()))
        return std::nullopt;
    const std::int64_t part = (*fields)[kStampFields], sub = (*fields)[kStampFields + 1],
                       main = (*fields)[kStampFields + 2];
    if (part < 0 || sub < 0 || main < 0 || part + sub + main > entryCount) return std::nullopt;
    return LevelTotals{static_cast<std::int32_t>(part), static_cast<std::int32_t>(sub),
                       static_cast<std::int32_t>(main)};
}

std::optional<LevelTotals> CachedLevelTotals(const std::string& directory, const FileStamp& index,
                                             std::int32_t entryCount) {
    if (directory.empty()) return std::nullopt;
    auto text = ReadCacheFile(directory + "/" + kLevelTotalsCacheName, kTextLimit);
    if (!text) return std::nullopt;
    return LevelTotalsFromText(*text, index, entryCount);
}

void RememberLevelTotals(const std::string& directory, const FileStamp& index,
                         const LevelTotals& totals) {
    WriteCacheFile(directory, kLevelTotalsCacheName, LevelTotalsText(index, totals));
}

}  // namespace fehrest
