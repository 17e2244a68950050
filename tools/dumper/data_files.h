// Reading the program's files for the dumper and the checker. Every reader
// takes the whole file as bytes and checks each offset against its size, so
// a truncated or hostile file gives a message, never a read past the end.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "format/file_format.h"

namespace fehrest::tools {

struct IndexRecordView {
    // Visual order, 0x41 read as alef with madda; held in place, as a dump
    // reads every record.
    std::array<char, kRecordTitleWidth> title{};
    char mark = ' ';
    std::string mainText, subText, partText;
    bool lineEndOk = true;
};

// The whole records of an index file; a short tail is left out.
std::vector<IndexRecordView> ReadIndexRecords(std::string_view bytes);
// The title's text with the blanks of its field trimmed, in the record.
std::string_view TitleText(const IndexRecordView& r);
// A number field as the browser reads it: blanks, a sign, digits to the end.
int NumberField(std::string_view field);
// A level mark as the dumps show it: itself when printable ASCII, '?' for any
// other byte (a hostile file's mark must not break the UTF-8 of the output).
char ShownMark(char mark);

struct WordRecordView {
    std::string word;  // the 16 bytes with the padding blanks at the end cut
    char mark = ' ';
    int entry = -1;  // -1 when the number field holds no number
};
std::vector<WordRecordView> ReadWordRecords(std::string_view bytes);

struct TreeEntryView {
    int keyLength = 0;  // as stored; may be hostile
    std::string key;    // at most 16 bytes
    std::int32_t pointer = 0;
};
struct TreeBlockView {
    int count = 0;                       // as stored; may be hostile
    std::vector<TreeEntryView> entries;  // at most 24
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
