// The word search's records: the word index files and the root block held
// open, and where the last go-to-word left off.
#pragma once

#include <array>
#include <cstdint>

#include "format/file_format.h"
#include "platform/file_io.h"
#include "text/pstring.h"

namespace fehrest {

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
    // The record the last lookup returned, so that the next step passes over
    // copies of it without reading it again.
    std::array<std::uint8_t, kWordRecordSize> lastRecord{};
};

}  // namespace fehrest
