// The layouts and names of the data files (the index, the word tree and the
// word list) and of the result files: one definition for the browser, the
// search, the builder and the dumper.
//
// Numbers and entry positions are 32-bit (the number field has five digits and
// a window's file may hold up to 99,999 entries).
#pragma once

#include <algorithm>
#include <cstdint>

namespace fehrest {

inline constexpr char kIndexFileName[] = "MELQ01.qdn";
inline constexpr char kWordTreeFileName[] = "melq02.qdn";
inline constexpr char kWordListFileName[] = "MELQ03.qdn";
// Where the result files are made, below the working directory.
inline constexpr char kResultDirectory[] = "TEMP";

// Index file: 98 title bytes, the level mark, 5 + 3 + 3 number bytes, CR LF.
inline constexpr int kIndexRecordLength = 112;
inline constexpr int kRecordTitleWidth = 98;
inline constexpr int kRecordMarkOffset = kRecordTitleWidth;
inline constexpr int kRecordMainOffset = kRecordMarkOffset + 1;
inline constexpr int kRecordMainWidth = 5;
inline constexpr int kRecordSubOffset = kRecordMainOffset + kRecordMainWidth;
inline constexpr int kRecordSubWidth = 3;
inline constexpr int kRecordPartOffset = kRecordSubOffset + kRecordSubWidth;
inline constexpr int kRecordPartWidth = 3;
inline constexpr int kTitleEnd = 97;   // last byte the visual text may use
inline constexpr int kListWidth = 76;  // bytes a list line shows; longer texts wrap
inline constexpr int kMaxMain = 99999, kMaxSubOrPart = 999;
// A title byte as an entry holds it: the files store alef with madda (0x8D)
// as the letter A.
inline constexpr std::uint8_t kStoredAlefMadda = 0x41, kAlefMadda = 0x8D;
inline std::uint8_t TitleByte(std::uint8_t stored) {
    return stored == kStoredAlefMadda ? kAlefMadda : stored;
}

// A 32-bit number as every file stores it: little-endian, two's complement
// (a record number, a tree pointer, a hit count).
inline std::int32_t Int32Stored(const std::uint8_t* at) {
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
        static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24);
}

// The value of a stored number field: leading blanks, an optional sign, then
// digits to the end of the field; anything else (a trailing blank too) is 0.
// Always inline, for readers of many fields of one known width (so each
// copy is also built as the code that reads them).
[[gnu::always_inline]] inline std::int32_t ParseNumberField(const std::uint8_t* field, int width) {
    int i = 0;
    while (i < width && field[i] == ' ') ++i;
    bool negative = false;
    if (i < width && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    if (i == width) return 0;
    // Nine digits cannot pass INT32_MAX, so the stored fields (five digits at
    // most) need no clamping on the way.
    const bool mayOverflow = width - i > 9;
    std::int64_t value = 0;
    for (; i < width; ++i) {
        const unsigned digit = field[i] - unsigned{'0'};
        if (digit > 9) return 0;
        value = value * 10 + digit;
        if (mayOverflow) value = std::min<std::int64_t>(value, INT32_MAX);
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

// Word list: 16 word bytes, the level mark, a 5-byte entry number, CR LF.
inline constexpr int kWordRecordSize = 24;
inline constexpr int kWordLength = 16;
inline constexpr int kWordMarkOffset = 16;
inline constexpr int kWordEntryOffset = 17, kWordEntryWidth = 5;

// Word tree: 512-byte blocks; block 0 holds the level count and the root.
inline constexpr int kWordBlockSize = 512;
inline constexpr int kLevelsOffset = 3;
inline constexpr int kTreeEntrySize = 21;
inline constexpr int kTreeEntryPointer = 17;
inline constexpr int kMaxBlockEntries = 24;
inline constexpr int kMaxLevels = kWordBlockSize / 8;  // the root's item must lie in block 0

// Result file: a 512-byte header (phrase, level set, counters), then 6-byte
// entries (little-endian record number, level mark, kind).
inline constexpr int kResultHeaderLength = 512;
inline constexpr int kResultEntryLength = 6;

}  // namespace fehrest
