// Bounds-checked readers of the index file, the word list and the word tree.
#include "data_files.h"

#include <algorithm>
#include <cstring>

#include "format/file_format.h"

namespace fehrest::tools {

// Splits the bytes of the index file, the word list and the word tree into fixed-size records and
// blocks and hands out views of their fields. Apart from an index record's title, which is copied,
// the text fields point into the caller's bytes. Counts come from dividing the size by the record
// length, so a partial tail is dropped and the loops stay within whole records. Int32At checks
// nothing itself: its caller must already know that the four bytes are there.
std::int32_t Int32At(std::string_view bytes, std::size_t offset) {
    return Int32Stored(reinterpret_cast<const std::uint8_t*>(bytes.data() + offset));
}

namespace {

// Blanks at the end of bytes, and at their start. A title's field is mostly
// blanks (a right-to-left title stands at its right end), so eight are
// looked at a step.
constexpr std::uint64_t kEightBlanks = 0x2020202020202020;

// Whole blank eights go first, then single bytes. With 20 bytes of which the last 11 are blank,
// one eight takes n to 12, the next is mixed and stops the loop, and the byte loop ends at 9. All
// blanks give 0.
std::size_t LengthWithoutEndBlanks(const char* bytes, std::size_t n) {
    for (std::uint64_t eight = 0; n >= 8; n -= 8) {
        // Copied, as the address need not be aligned for a 64-bit load. Byte order does not
        // matter, since all eight bytes compared are the same.
        std::memcpy(&eight, bytes + n - 8, 8);
        if (eight != kEightBlanks) break;
    }
    while (n > 0 && bytes[n - 1] == ' ') --n;
    return n;
}

std::size_t LeadingBlanks(const char* bytes, std::size_t n) {
    std::size_t i = 0;
    for (std::uint64_t eight = 0; i + 8 <= n; i += 8) {
        std::memcpy(&eight, bytes + i, 8);
        if (eight != kEightBlanks) break;
    }
    while (i < n && bytes[i] == ' ') ++i;
    return i;
}

}  // namespace

std::size_t IndexRecordCount(std::string_view bytes) {
    return bytes.size() / kIndexRecordLength;
}

void ReadIndexRecord(std::string_view bytes, std::size_t n, IndexRecordView& into) {
    // n must be below the record count: the fixed offsets below rely on r having its full length.
    const std::string_view r = bytes.substr(n * kIndexRecordLength, kIndexRecordLength);
    // The title's bytes as the dumper reads them: 0x41 stands for alef with
    // madda. A select, not a look-up, so that the compiler takes many bytes a step.
    for (std::size_t i = 0; i < into.title.size(); ++i) into.title[i] = r[i] == 'A' ? '\x8D' : r[i];
    into.mark = r[kRecordMarkOffset];
    into.mainText = r.substr(kRecordMainOffset, kRecordMainWidth);
    into.subText = r.substr(kRecordSubOffset, kRecordSubWidth);
    into.partText = r.substr(kRecordPartOffset, kRecordPartWidth);
    into.lineEndOk = r[kIndexRecordLength - 2] == '\r' && r[kIndexRecordLength - 1] == '\n';
}

std::vector<IndexRecordView> ReadIndexRecords(std::string_view bytes) {
    std::vector<IndexRecordView> records(IndexRecordCount(bytes));
    for (std::size_t n = 0; n < records.size(); ++n) ReadIndexRecord(bytes, n, records[n]);
    return records;
}

// The end is trimmed first and bounds the search from the start, so an all-blank title gives an
// empty view. The view points into r.title and changes when another record is read into r.
std::string_view TitleText(const IndexRecordView& r) {
    const std::size_t end = LengthWithoutEndBlanks(r.title.data(), r.title.size());
    const std::size_t first = LeadingBlanks(r.title.data(), end);
    return std::string_view(r.title.data() + first, end - first);
}

char ShownMark(char mark) {
    return mark >= 0x20 && mark < 0x7F ? mark : '?';
}

// Anything but digits after the sign makes the whole field 0: "  -12" gives -12, while "12 " and
// "1x" give 0, as do an empty field and a lone sign.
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
    std::vector<WordRecordView> records(bytes.size() / kWordRecordSize);
    for (std::size_t n = 0; n < records.size(); ++n) {
        const std::string_view r = bytes.substr(n * kWordRecordSize, kWordRecordSize);
        WordRecordView& v = records[n];
        v.word = r.substr(0, LengthWithoutEndBlanks(r.data(), kWordLength));
        v.mark = r[kWordMarkOffset];
        const std::string_view number = r.substr(kWordEntryOffset, kWordEntryWidth);
        const bool hasDigit =
            std::any_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        const int entry = hasDigit ? NumberField(number) : 0;
        // Zero, negative and malformed numbers all become -1, so callers need one test.
        v.entry = entry > 0 ? entry : -1;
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
    // One level puts the root at offset 4, three levels at 20. For a level count out of range the
    // root stays 0 and the header is still returned, so that the caller can report the count.
    if (h.levels >= 1 && h.levels <= kMaxLevels) h.root = Int32At(bytes, 8 * h.levels - 4);
    return h;
}

// Block 0, the header, is accepted here; a caller walking the tree must exclude it itself.
std::optional<TreeBlockView> ReadTreeBlock(std::string_view bytes, std::int32_t n) {
    if (n < 0 || n >= TreeBlockCount(bytes)) return std::nullopt;
    const std::string_view block =
        bytes.substr(static_cast<std::size_t>(n) * kWordBlockSize, kWordBlockSize);
    TreeBlockView v;
    // Low byte first, then narrowed to 16 signed bits: 0xFFFF becomes -1.
    v.count = static_cast<std::int16_t>(static_cast<std::uint8_t>(block[0]) |
                                        (static_cast<std::uint8_t>(block[1]) << 8));
    // Entries() clamps v.count, so the count must be set before this loop.
    for (std::size_t i = 0; i < v.Entries().size(); ++i) {
        const std::size_t at = 2 + kTreeEntrySize * i;
        TreeEntryView& e = v.slots[i];
        e.keyLength = static_cast<std::uint8_t>(block[at]);
        // A stored length of 200 stays in keyLength for the caller to report, while the key is cut
        // to 16 bytes.
        e.key = block.substr(at + 1, std::min(e.keyLength, kWordLength));
        e.pointer = Int32At(block, at + kTreeEntryPointer);
    }
    return v;
}

}  // namespace fehrest::tools
