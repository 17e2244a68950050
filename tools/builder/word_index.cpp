// Making the word list and the word tree. The tree is built bottom-up: the
// leaves hold each distinct word once with the number of its first record,
// and every upper entry the greatest key below it, which the prefix lookup
// needs to find the first word that begins with a key.
#include "word_index.h"

#include <algorithm>
#include <cstring>

#include "file_format.h"
#include "persian/code_page.h"

namespace fehrest::tools {
namespace {

struct TreeEntry {
    std::string key;
    std::int32_t pointer = 0;
};

void PutInt32(std::string& bytes, std::size_t offset, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::string RightAligned(int value, int width) {
    std::string digits = std::to_string(value);
    return std::string(width - digits.size(), ' ') + digits;
}

std::string BlockBytes(const std::vector<TreeEntry>& entries, std::size_t from, std::size_t count) {
    std::string block(kBlockSize, '\0');
    block[0] = static_cast<char>(count & 0xFF);
    block[1] = static_cast<char>(count >> 8);
    for (std::size_t i = 0; i < count; ++i) {
        const TreeEntry& e = entries[from + i];
        const std::size_t at = 2 + kTreeEntrySize * i;
        block[at] = static_cast<char>(e.key.size());
        std::memcpy(&block[at + 1], e.key.data(), e.key.size());
        PutInt32(block, at + kTreeEntryPointer, e.pointer);
    }
    return block;
}

}  // namespace

bool IsWordByte(std::uint8_t b) {
    if (IsLetterByte(b) || b == 0xF2) return true;
    if (b >= 0x80 && b <= 0x89) return true;  // Persian digits
    if (b == 0x8B) return true;               // tatweel draws a letter out
    return (b >= '0' && b <= '9') || (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z');
}

std::vector<std::string> WordsOfLine(std::string_view logical) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < logical.size()) {
        while (i < logical.size() && logical[i] == ' ') ++i;
        std::size_t end = i;
        while (end < logical.size() && logical[end] != ' ') ++end;
        std::size_t first = i, last = end;
        while (first < last && !IsWordByte(static_cast<std::uint8_t>(logical[first]))) ++first;
        while (last > first && !IsWordByte(static_cast<std::uint8_t>(logical[last - 1]))) --last;
        if (last > first)
            words.emplace_back(
                logical.substr(first, std::min<std::size_t>(last - first, kWordLength)));
        i = end;
    }
    return words;
}

bool WordLess(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    const int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);
    return c != 0 ? c < 0 : a.size() < b.size();
}

void SortWordRecords(std::vector<WordRecord>& records) {
    std::sort(records.begin(), records.end(), [](const WordRecord& a, const WordRecord& b) {
        if (a.word != b.word) return WordLess(a.word, b.word);
        return a.entry < b.entry;
    });
    records.erase(std::unique(records.begin(), records.end(),
                              [](const WordRecord& a, const WordRecord& b) {
                                  return a.word == b.word && a.entry == b.entry;
                              }),
                  records.end());
}

std::string WordListBytes(const std::vector<WordRecord>& sorted) {
    std::string bytes;
    bytes.reserve(sorted.size() * kWordRecordLength);
    for (const WordRecord& r : sorted) {
        bytes += r.word;
        bytes.append(kWordLength - r.word.size(), ' ');
        bytes.push_back(r.mark);
        bytes += RightAligned(r.entry, kWordEntryWidth);
        bytes += "\r\n";
    }
    return bytes;
}

std::string WordTreeBytes(const std::vector<WordRecord>& sorted, int fanout) {
    fanout = std::clamp(fanout, 2, kMaxBlockEntries);
    std::vector<TreeEntry> level;
    for (std::size_t r = 0; r < sorted.size(); ++r)
        if (r == 0 || sorted[r].word != sorted[r - 1].word)
            level.push_back({sorted[r].word, static_cast<std::int32_t>(r + 1)});

    std::string blocks;
    std::int32_t nextBlock = 1;
    int levels = 1;
    while (true) {
        std::vector<TreeEntry> parents;
        const std::size_t count = level.size();
        std::size_t from = 0;
        do {
            const std::size_t take = std::min<std::size_t>(fanout, count - from);
            blocks += BlockBytes(level, from, take);
            if (take > 0) parents.push_back({level[from + take - 1].key, nextBlock});
            ++nextBlock;
            from += take;
        } while (from < count);
        if (parents.size() <= 1) break;
        level = std::move(parents);
        ++levels;
    }
    std::string header(kBlockSize, '\0');
    header[kLevelsOffset] = static_cast<char>(levels);
    PutInt32(header, 8 * levels - 4, nextBlock - 1);
    return header + blocks;
}

}  // namespace fehrest::tools
