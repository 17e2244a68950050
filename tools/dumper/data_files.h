// Reading the program's files for the dumper and the checker. Every reader
// takes the whole file as bytes and checks each offset against its size, so
// a truncated or hostile file gives a message, never a read past the end.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "format/file_format.h"

namespace fehrest::tools {

// The views are into the file's bytes, which must outlive the record.
struct IndexRecordView {
    // Visual order, 0x41 read as alef with madda; held in place, as a dump
    // reads every record.
    std::array<char, kRecordTitleWidth> title{};
    char mark = ' ';
    std::string_view mainText, subText, partText;
    bool lineEndOk = true;
};

// The whole records of an index file; a short tail is left out.
std::size_t IndexRecordCount(std::string_view bytes);
// Record n (from 0) of the file, n below IndexRecordCount: a dump that looks
// at one record at a time reads it so, into the same view each time.
void ReadIndexRecord(std::string_view bytes, std::size_t n, IndexRecordView& into);
std::vector<IndexRecordView> ReadIndexRecords(std::string_view bytes);
// The title's text with the blanks of its field trimmed, in the record.
std::string_view TitleText(const IndexRecordView& r);
// A number field as the browser reads it: blanks, a sign, digits to the end.
int NumberField(std::string_view field);
// A level mark as the dumps show it: itself when printable ASCII, '?' for any
// other byte (a hostile file's mark must not break the UTF-8 of the output).
char ShownMark(char mark);

struct WordRecordView {
    std::string_view word;  // in the file: the 16 bytes with the padding blanks at the end cut
    char mark = ' ';
    int entry = -1;  // -1 when the number field holds no number
};
std::vector<WordRecordView> ReadWordRecords(std::string_view bytes);

struct TreeEntryView {
    int keyLength = 0;     // as stored; may be hostile
    std::string_view key;  // in the file, at most 16 bytes
    std::int32_t pointer = 0;
};
// A block's entries in place: a walk of the tree reads every block.
struct TreeBlockView {
    int count = 0;  // as stored; may be hostile
    std::array<TreeEntryView, kMaxBlockEntries> slots;
    // The entries the count names, within 0 to 24.
    std::span<const TreeEntryView> Entries() const {
        return {slots.data(), static_cast<std::size_t>(std::clamp(count, 0, kMaxBlockEntries))};
    }
};
struct TreeHeaderView {
    int levels = 0;
    std::int32_t root = 0;
};
int TreeBlockCount(std::string_view bytes);  // whole 512-byte blocks
std::optional<TreeHeaderView> ReadTreeHeader(std::string_view bytes);
// Block n, or nothing when it is not wholly in the file.
std::optional<TreeBlockView> ReadTreeBlock(std::string_view bytes, std::int32_t n);

std::int32_t Int32At(std::string_view bytes, std::size_t offset);  // little-endian

}  // namespace fehrest::tools
