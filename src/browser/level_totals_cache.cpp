// The level cache file: a heading, then for each index a line of decimal
// numbers (the index file's stamp, the three totals, the entry count) and
// that many class bytes.
#include "browser/level_totals_cache.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "browser/level_positions.h"

namespace fehrest {

namespace {

// Turns remembered level totals and classes into the cache file's text and back, and finds an
// index in it by its stamp. A lookup and an update both begin by reading and parsing the file; an
// update then puts the new index in front and writes the whole text again. No state is held
// between calls except in the file. Writer and parser must agree on field order and limits,
// because one index out of form makes the parser reject the whole text.
constexpr std::string_view kHeading = "fehrest level totals 2\n";
constexpr std::size_t kStampFields = 7, kFieldCount = kStampFields + 4;
// Eleven numbers of at most 20 characters, each with one separator, take 231 bytes, so a line from
// LevelCacheText fits this limit.
constexpr std::size_t kLineLimit = 256;
constexpr std::size_t kTextLimit =
    kHeading.size() + kRememberedIndexes * (kLineLimit + kMostRememberedEntries);

using Fields = std::array<std::int64_t, kFieldCount>;

// LevelCacheFromText picks these fields by position: 0 to 6 the stamp, 7 to 9 the totals, 10 the
// entry count. A device or inode above the signed range is written as a negative number, and the
// cast back on reading restores it.
Fields FieldsOf(const RememberedLevels& r) {
    const FileStamp& s = r.stamp;
    return {static_cast<std::int64_t>(s.device),
            static_cast<std::int64_t>(s.inode),
            s.size,
            s.modifiedSeconds,
            s.modifiedNanoseconds,
            s.changedSeconds,
            s.changedNanoseconds,
            r.totals.part,
            r.totals.sub,
            r.totals.main,
            static_cast<std::int64_t>(r.classes.size())};
}

// Exactly kFieldCount numbers separated by single spaces and ended by a
// newline, from the start of text; advances text past them.
std::optional<Fields> ParseLine(std::string_view& text) {
    Fields fields{};
    const char* at = text.data();
    const char* end = text.data() + std::min(text.size(), kLineLimit);
    for (std::size_t i = 0; i < kFieldCount; ++i) {
        auto [next, error] = std::from_chars(at, end, fields[i]);
        // Reaching end means no separator follows within the limit, so this test has to come
        // before next is dereferenced.
        if (error != std::errc() || next == end) return std::nullopt;
        if (*next != (i + 1 == kFieldCount ? '\n' : ' ')) return std::nullopt;
        at = next + 1;
    }
    text.remove_prefix(static_cast<std::size_t>(at - text.data()));
    return fields;
}

}  // namespace

std::string LevelCacheText(const std::vector<RememberedLevels>& indexes) {
    std::string text(kHeading);
    for (const RememberedLevels& r : indexes) {
        for (std::int64_t field : FieldsOf(r)) text += std::to_string(field) + ' ';
        text.back() = '\n';
        text.append(reinterpret_cast<const char*>(r.classes.data()), r.classes.size());
    }
    return text;
}

std::optional<std::vector<RememberedLevels>> LevelCacheFromText(std::string_view text) {
    if (!text.starts_with(kHeading)) return std::nullopt;
    text.remove_prefix(kHeading.size());
    std::vector<RememberedLevels> indexes;
    while (!text.empty()) {
        if (indexes.size() == kRememberedIndexes) return std::nullopt;
        const auto f = ParseLine(text);
        if (!f) return std::nullopt;
        const std::int64_t entries = (*f)[kStampFields + 3];
        // The text now starts at the class bytes, so its size bounds the count before anything is
        // allocated for it.
        if (entries < 0 || static_cast<std::uint64_t>(entries) > kMostRememberedEntries ||
            static_cast<std::uint64_t>(entries) > text.size())
            return std::nullopt;
        RememberedLevels r;
        r.stamp = {static_cast<std::uint64_t>((*f)[0]),
                   static_cast<std::uint64_t>((*f)[1]),
                   (*f)[2],
                   (*f)[3],
                   (*f)[4],
                   (*f)[5],
                   (*f)[6]};
        const std::int64_t part = (*f)[kStampFields], sub = (*f)[kStampFields + 1],
                           main = (*f)[kStampFields + 2];
        if (part < 0 || sub < 0 || main < 0 || part + sub + main > entries) return std::nullopt;
        r.totals = {static_cast<std::int32_t>(part), static_cast<std::int32_t>(sub),
                    static_cast<std::int32_t>(main)};
        const auto n = static_cast<std::size_t>(entries);
        r.classes.resize(n);
        if (n > 0) std::memcpy(r.classes.data(), text.data(), n);
        std::uint8_t highest = 0;
        for (std::uint8_t c : r.classes) highest = std::max(highest, c);
        if (highest >= kLevelClasses) return std::nullopt;
        text.remove_prefix(n);
        indexes.push_back(std::move(r));
    }
    return indexes;
}

namespace {

// No directory, no text and a text out of form all give an empty list, so a damaged file counts as
// nothing remembered and the next RememberLevels starts it afresh.
std::vector<RememberedLevels> CachedIndexes(const std::string& directory) {
    if (directory.empty()) return {};
    auto text = ReadCacheFile(directory, kLevelTotalsCacheName, kTextLimit);
    if (!text) return {};
    auto indexes = LevelCacheFromText(*text);
    return indexes ? std::move(*indexes) : std::vector<RememberedLevels>{};
}

}  // namespace

std::optional<RememberedLevels> CachedLevels(const std::string& directory, const FileStamp& index,
                                             std::int32_t entryCount) {
    for (RememberedLevels& r : CachedIndexes(directory))
        if (r.stamp == index && static_cast<std::int64_t>(r.classes.size()) == entryCount)
            return std::move(r);
    return std::nullopt;
}

void RememberLevels(const std::string& directory, const RememberedLevels& index) {
    // An index over the limit would make LevelCacheFromText refuse the whole file, and the other
    // indexes would be lost with it.
    if (directory.empty() || index.classes.size() > kMostRememberedEntries) return;
    std::vector<RememberedLevels> indexes{index};
    for (RememberedLevels& r : CachedIndexes(directory)) {
        if (indexes.size() == kRememberedIndexes) break;
        const bool sameFile =
            r.stamp.device == index.stamp.device && r.stamp.inode == index.stamp.inode;
        // Device and inode alone decide, so an older state goes even though its size or times
        // differ. With A, B, C, D cached, a new state of C gives C, A, B, D, while a new index E
        // gives E, A, B, C.
        if (!sameFile) indexes.push_back(std::move(r));
    }
    WriteCacheFile(directory, kLevelTotalsCacheName, LevelCacheText(indexes));
}

}  // namespace fehrest
