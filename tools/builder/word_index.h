// The two word index files: the word list (every word of every index line,
// sorted) and the block tree of its distinct words that the lookup descends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fehrest::tools {

// A word held as two big-endian halves of its 16 bytes, zero-padded, so that
// comparing the halves as integers is the unsigned byte order (the length
// puts a prefix first should a word ever end in zero bytes).
struct WordKey {
    std::uint64_t high = 0, low = 0;
    std::uint8_t length = 0;
    bool operator==(const WordKey&) const = default;
};

struct WordRecord {
    WordKey word;  // logical order, at most 16 bytes
    char mark = ' ';
    int entry = 0;  // 1-based index entry number
};

WordKey KeyOf(std::string_view word);  // cut to 16 bytes
// WordLess of the words the keys hold.
bool KeyLess(const WordKey& a, const WordKey& b);
std::string WordOf(const WordKey& key);

// Letters, Persian digits, ASCII letters and digits and tatweel; every other
// byte but the blank is punctuation.
bool IsWordByte(std::uint8_t b);

// The words of a line in logical order, each a record of the line's entry:
// runs of bytes between blanks with the punctuation at both ends stripped,
// cut to 16 bytes.
void AppendWordsOfLine(std::string_view logical, char mark, int entry,
                       std::vector<WordRecord>& records);
std::vector<std::string> WordsOfLine(std::string_view logical);

// Unsigned byte order, a prefix before what it begins.
bool WordLess(std::string_view a, std::string_view b);

// Sorts the records by word and entry and drops repeats of one word in one entry.
void SortWordRecords(std::vector<WordRecord>& records);

std::string WordListBytes(const std::vector<WordRecord>& sorted);

// The tree file over the sorted records; fanout caps the entries per block.
std::string WordTreeBytes(const std::vector<WordRecord>& sorted, int fanout);

}  // namespace fehrest::tools
