// Bounds-checked readers of the index file, the word list and the word tree.
#include "data_files.h"

#include <algorithm>

#include "format/file_format.h"

namespace fehrest::tools {

std::int32_t Int32At(std::string_view bytes, std::size_t offset) {
    return Int32Stored(reinterpret_cast<const std::uint8_t*>(bytes.data() + offset));
}

// A title's bytes as the dumper reads them: 0x41 stands for alef with
// madda. A table, as every byte of every title goes through it.
constexpr std::array<char, 256> kTitleByte = [] {
    std::array<char, 256> bytes{};
    for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
    bytes['A'] = '\x8D';
    return bytes;
}();

std::vector<IndexRecordView> ReadIndexRecords(std::string_view bytes) {
    std::vector<IndexRecordView> records;
    records.reserve(bytes.size() / kIndexRecordLength);
    for (std::size_t at = 0; at + kIndexRecordLength <= bytes.size(); at += kIndexRecordLength) {
        const std::string_view r = bytes.substr(at, kIndexRecordLength);
        IndexRecordView v;
        std::transform(r.begin(), r.begin() + kRecordTitleWidth, v.title.begin(),
                       [](char c) { return kTitleByte[static_cast<std::uint8_t>(c)]; });
        v.mark = r[kRecordMarkOffset];
        v.mainText = std::string(r.substr(kRecordMainOffset, kRecordMainWidth));
        v.subText = std::string(r.substr(kRecordSubOffset, kRecordSubWidth));
        v.partText = std::string(r.substr(kRecordPartOffset, kRecordPartWidth));
        v.lineEndOk = r.substr(kIndexRecordLength - 2) == "\r\n";
        records.push_back(std::move(v));
    }
    return records;
}

std::string_view TitleText(const IndexRecordView& r) {
    const std::string_view title(r.title.data(), r.title.size());
    const std::size_t first = title.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return title.substr(first, title.find_last_not_of(' ') - first + 1);
}

char ShownMark(char mark) {
    return mark >= 0x20 && mark < 0x7F ? mark : '?';
}

int NumberField(std::string_view field) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '+' || field[i] == '-')) negative = field[i++] == '-';
    if (i == field.size()) return 0;
    long v = 0;
    for (; i < field.size(); ++i) {
        if (field[i] < '0' || field[i] > '9') return 0;
        v = v * 10 + (field[i] - '0');
    }
    return static_cast<int>(negative ? -v : v);
}

std::vector<WordRecordView> ReadWordRecords(std::string_view bytes) {
    std::vector<WordRecordView> records;
    records.reserve(bytes.size() / kWordRecordSize);
    for (std::size_t at = 0; at + kWordRecordSize <= bytes.size(); at += kWordRecordSize) {
        const std::string_view r = bytes.substr(at, kWordRecordSize);
        WordRecordView v;
        std::string_view word = r.substr(0, kWordLength);
        while (!word.empty() && word.back() == ' ') word.remove_suffix(1);
        v.word = std::string(word);
        v.mark = r[kWordMarkOffset];
        const std::string_view number = r.substr(kWordEntryOffset, kWordEntryWidth);
        const bool hasDigit =
            std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int entry = hasDigit ? NumberField(number) : 0;
        v.entry = entry > 0 ? entry : -1;
        records.push_back(std::move(v));
    }
    return records;
}

int TreeBlockCount(std::string_view bytes) {
    return static_cast<int>(bytes.size() / kWordBlockSize);
}

std::optional<TreeHeaderView> ReadTreeHeader(std::string_view bytes) {
    if (bytes.size() < static_cast<std::size_t>(kWordBlockSize)) return std::nullopt;
    TreeHeaderView h;
    h.levels = static_cast<std::uint8_t>(bytes[kLevelsOffset]);
    if (h.levels >= 1 && h.levels <= kMaxLevels) h.root = Int32At(bytes, 8 * h.levels - 4);
    return h;
}

std::optional<TreeBlockView> ReadTreeBlock(std::string_view bytes, std::int32_t n) {
    if (n < 0 || n >= TreeBlockCount(bytes)) return std::nullopt;
    const std::string_view block =
        bytes.substr(static_cast<std::size_t>(n) * kWordBlockSize, kWordBlockSize);
    TreeBlockView v;
    v.count = static_cast<std::int16_t>(static_cast<std::uint8_t>(block[0]) |
                                        (static_cast<std::uint8_t>(block[1]) << 8));
    const int shown = std::clamp(v.count, 0, kMaxBlockEntries);
    v.entries.reserve(static_cast<std::size_t>(shown));
    for (int i = 0; i < shown; ++i) {
        const std::size_t at = 2 + kTreeEntrySize * i;
        TreeEntryView e;
        e.keyLength = static_cast<std::uint8_t>(block[at]);
        e.key = std::string(block.substr(at + 1, std::min(e.keyLength, kWordLength)));
        e.pointer = Int32At(block, at + kTreeEntryPointer);
        v.entries.push_back(std::move(e));
    }
    return v;
}

}  // namespace fehrest::tools
