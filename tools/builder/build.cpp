// BuildFromSource: the source read and normalised, each text shaped and laid
// out into one or more index records, and the word index made from the words
// of every record.
#include <vector>

#include "builder.h"
#include "format/file_format.h"
#include "normalise.h"
#include "shaping.h"
#include "source_reader.h"
#include "word_index.h"

namespace fehrest::tools {
namespace {

// Digits come off lowest first into the buffer and are written back in reverse after the padding,
// so 42 in a width of 5 gives three blanks and "42". The do-while lets 0 still yield one digit.
// The value must not be negative or have more digits than width, because the padding count is
// width - n.
void AppendNumberField(std::string& out, int value, int width) {
    char digits[16];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0);
    out.append(width - n, ' ');
    while (n > 0) out.push_back(digits[--n]);
}

// The visual text right-aligned to end at byte 97; byte 98 stays blank.
void AppendIndexRecord(std::string& out, const std::string& visual, char mark,
                       const SourceEntry& e) {
    // The visual text may take at most kTitleEnd bytes, since this subtraction is unsigned; 10
    // bytes of text get 87 blanks before them.
    out.append(kTitleEnd - visual.size(), ' ');
    out += visual;
    out.push_back(' ');
    out.push_back(mark);
    AppendNumberField(out, e.mainNo, kRecordMainWidth);
    AppendNumberField(out, e.subNo, kRecordSubWidth);
    AppendNumberField(out, e.partNo, kRecordPartWidth);
    out += "\r\n";
}

}  // namespace

bool BuildFromSource(std::string_view tsv, int fanout, BuildOutput& out, BuildError& err) {
    // Records are appended and entries counted up from here, so a reused output must start empty.
    // A failure further down can leave part of the index in it; only a true result makes it
    // usable.
    out = BuildOutput{};
    if (fanout < kMinFanout || fanout > kMaxFanout) {
        err = {0, 0, "fanout must be from 2 to 24"};
        return false;
    }
    std::vector<SourceEntry> entries;
    if (!ReadSource(tsv, entries, err)) return false;

    std::vector<WordRecord> records;
    out.index.reserve(entries.size() * kIndexRecordLength);
    records.reserve(entries.size() * 4);
    ShapedText shaped;
    ShapeBuffers buffers;
    std::string logical;
    for (const SourceEntry& e : entries) {
        ShapeText(e.text, shaped, buffers);
        // Tested before any line of this entry is appended.
        if (shaped.lines.size() > static_cast<std::size_t>(kMaxTextLines)) {
            err = {e.line, e.textColumn,
                   "text wraps into more than " + std::to_string(kMaxTextLines) + " lines of " +
                       std::to_string(kListWidth) + " columns"};
            return false;
        }
        for (std::size_t k = 0; k < shaped.lines.size(); ++k) {
            // Continuation lines count towards the limit too, so a source with fewer than 99999
            // entries can still reach it.
            if (out.entries == kMaxEntries) {
                err = {e.line, 0, "more than 99999 index entries"};
                return false;
            }
            const int entryNo = ++out.entries;
            const char mark = k == 0 ? e.mark : ' ';
            AppendIndexRecord(out.index, shaped.visualLines[k], mark, e);
            // The index record takes the line in visual order, the word records take it in logical
            // order under the same entry number and mark.
            LogicalLine(shaped, shaped.lines[k], logical);
            AppendWordsOfLine(logical, mark, entryNo, records);
        }
    }
    // Both outputs need the sorted order: the tree's leaves point to words by their 1-based record
    // number in the list, so list and tree must come from the same sequence.
    SortWordRecords(records);
    out.list = WordListBytes(records);
    out.tree = WordTreeBytes(records, fanout);
    return true;
}

}  // namespace fehrest::tools
