// Sizes and names of the three data files and the result file, shared by the
// builder, the dumper and the checker.
#pragma once

namespace fehrest::tools {

inline constexpr const char* kIndexFileName = "MELQ01.qdn";
inline constexpr const char* kTreeFileName = "melq02.qdn";
inline constexpr const char* kListFileName = "MELQ03.qdn";

// Index file: 98 title bytes, mark, 5 + 3 + 3 number bytes, CR LF.
inline constexpr int kRecordLength = 112;
inline constexpr int kTitleLength = 98;
inline constexpr int kTitleEnd = 97;   // last byte the visual text may use
inline constexpr int kListWidth = 76;  // bytes a list line shows; longer texts wrap
inline constexpr int kMarkOffset = 98;
inline constexpr int kMainOffset = 99, kMainWidth = 5;
inline constexpr int kSubOffset = 104, kSubWidth = 3;
inline constexpr int kPartOffset = 107, kPartWidth = 3;
inline constexpr int kMaxMain = 99999, kMaxSubOrPart = 999;

// Word list: 16 word bytes, mark, 5-byte entry number, CR LF.
inline constexpr int kWordRecordLength = 24;
inline constexpr int kWordLength = 16;
inline constexpr int kWordMarkOffset = 16;
inline constexpr int kWordEntryOffset = 17, kWordEntryWidth = 5;

// Word tree: 512-byte blocks; block 0 holds the level count and the root.
inline constexpr int kBlockSize = 512;
inline constexpr int kLevelsOffset = 3;
inline constexpr int kTreeEntrySize = 21;
inline constexpr int kTreeEntryPointer = 17;
inline constexpr int kMaxBlockEntries = 24;
inline constexpr int kMaxLevels = kBlockSize / 8;  // the root's item must lie in block 0

// Result file: 512-byte header, then 6-byte entries.
inline constexpr int kResultHeaderSize = 512;
inline constexpr int kResultEntrySize = 6;

}  // namespace fehrest::tools
