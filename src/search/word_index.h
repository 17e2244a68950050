// The word index: the block tree "melq02.qdn" and the word list "MELQ03.qdn",
// opened at start-up, and the prefix lookups over them.
#pragma once

#include <array>
#include <cstdint>

#include "platform/file_io.h"
#include "text/pstring.h"

namespace fehrest {

struct Program;

inline constexpr char kWordTreeFileName[] = "melq02.qdn";
inline constexpr char kWordListFileName[] = "MELQ03.qdn";
inline constexpr int kWordBlockSize = 512;
inline constexpr int kWordRecordSize = 24;

struct WordSearchState {
    Str lastWord;  // visual order; empty after a reset
    std::uint8_t wordLevel = '-';
    std::int32_t currentRecord = -2;
    std::int32_t foundEntry = -1;  // 1-based entry reached by go-to-word, -1 none
};

struct WordIndex {
    File tree;
    File list;
    int levels = 0;  // L
    std::int32_t rootBlock = 0;
    std::array<std::uint8_t, kWordBlockSize> rootBuffer{};
    std::array<std::uint8_t, kWordBlockSize> descentBuffer{};
    WordSearchState state;
};

void OpenWordIndex(Program& p);
void ResetWordSearch(Program& p);
std::int32_t FindFirstWord(Program& p, const Str& visualWord);
std::int32_t FindNextWord(Program& p, const Str& visualWord);
// FindNextWord for a key already in the word list's order, for a caller that
// steps through thousands of records with one key.
std::int32_t FindNextWordOfKey(Program& p, const Str& key);

}  // namespace fehrest
