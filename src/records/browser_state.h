// The browser's records: the entries read from the index and result files,
// the table of the six windows, the level sets of the level filter, and what
// the store keeps between reads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "format/file_format.h"
#include "platform/file_io.h"
#include "platform/user_cache.h"
#include "text/pstring.h"

namespace fehrest {

inline constexpr int kSlotCount = 6;  // slot 0 the main window, 1..5 result windows

struct IndexEntry {
    Str title;  // always 98 bytes once defaults are set
    std::uint8_t levelMark = ' ';
    PStr<5> mainText;
    PStr<3> subText;
    PStr<3> partText;
    std::int32_t mainNo = 0, subNo = 0, partNo = 0;
    std::int32_t index = 0;    // position in its window's file; -1 read at the end
    std::uint8_t hitMark = 0;  // '*' read through a hit entry, else 0
};

struct ResultHeader {
    Str phrase;  // logical order, as typed
    PStr<5> levelSet;
    std::int32_t mainHits = 0, subHits = 0, partHits = 0;
};

struct ResultEntry {
    std::int32_t record = 0;
    std::uint8_t levelMark = ' ';
    std::uint8_t kind = 0;  // 1 hit, 2 context
};

// Where the entries of each level stand in the index (browser/
// level_positions.h): one class byte an entry, and for every 64 entries the
// classes among them. Empty: no table.
struct LevelPositions {
    std::vector<std::uint8_t> classes;
    std::vector<std::uint32_t> blockMask;
    std::uint32_t present = 0;  // the classes of all of them
};

struct WindowSlot {
    File file;             // slot 0: the index file; result slot: open while current
    PStr<79> fileName;     // result slots: full path of the result file
    std::string fullPath;  // the same path uncut (paths may exceed 79 bytes here)
    FileHold hold;         // result slots: the file kept from other runs while it lives
    ResultHeader header;
    std::int32_t entryCount = 0;
    std::int32_t current = 0;
    std::int32_t lastShown = 0;
    std::int32_t firstShown = 0;
    // Result slots: the classes of the records the entries name
    // (browser/result_positions.h), made for the file as positionsStamp
    // found it; empty until a filtered key first needs them.
    LevelPositions levelPositions;
    FileStamp positionsStamp;
};

// The level mark and numbers of one index record, decoded. Left without
// initial values: a table of them takes memory only where it is decoded.
struct RecordNumbers {
    std::uint8_t levelMark;
    std::int32_t mainNo, subNo, partNo;
};
inline constexpr int kNumberChunkShift = 8;  // records decoded 256 at a time

// The current window's header line as last joined (code page bytes in
// visual order) and what it was joined from: a redraw of the same window
// with the same numbers writes it again as it stands.
struct JoinedHeader {
    int slot = -1;                          // -1: nothing joined yet
    std::array<std::int32_t, 3> numbers{};  // the totals, or the window's hits
    Str phrase;                             // result windows: the search word
    std::array<std::uint8_t, 512> bytes;    // room for every piece at its longest
    int length = 0;
};

struct BrowserState {
    PStr<79> indexFileName = kIndexFileName;
    IndexEntry currentEntry;
    IndexEntry previousEntry;
    std::array<WindowSlot, kSlotCount> slots;
    std::uint8_t currentSlot = 0;
    std::uint8_t windowCount = 0;
    std::int32_t searchCounter = 0;
    // Totals of the main window header, counted from the index file at start-up
    // or remembered from a run on the same file.
    std::int32_t partTotal = 0, subTotal = 0, mainTotal = 0;
    // The level class of each of the index's entries, made with the totals
    // (empty when the index is not made of whole records).
    LevelPositions levelPositions;
    // Where the totals are remembered between runs; empty: counted every time.
    std::string levelTotalsCache;
    // The numbers of the index's records, decoded a chunk at a time as a
    // search first reaches them (the file does not change while the program
    // runs, so they are decoded once).
    std::unique_ptr<RecordNumbers[]> recordNumbers;
    std::vector<std::uint8_t> decodedChunks;
    JoinedHeader joinedHeader;
};

// Which levels are shown (the level filter).
struct LevelSets {
    PStr<6> levelSet = "./*---";
    PStr<6> extraSet = " =";
};

}  // namespace fehrest
