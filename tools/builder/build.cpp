// BuildFromSource: the source read and normalised, each text shaped and laid
// out into one or more index records, and the word index made from the words
// of every record.
#include <vector>

#include "builder.h"
#include "file_format.h"
#include "shaping.h"
#include "source_reader.h"
#include "word_index.h"

namespace fehrest::tools {
namespace {

std::string NumberField(int value, int width) {
    std::string digits = std::to_string(value);
    return std::string(width - digits.size(), ' ') + digits;
}

// The visual text right-aligned to end at byte 97; byte 98 stays blank.
std::string IndexRecord(const std::string& visual, char mark, const SourceEntry& e) {
    std::string record(kTitleEnd - visual.size(), ' ');
    record += visual;
    record.push_back(' ');
    record.push_back(mark);
    record += NumberField(e.mainNo, kMainWidth);
    record += NumberField(e.subNo, kSubWidth);
    record += NumberField(e.partNo, kPartWidth);
    record += "\r\n";
    return record;
}

}  // namespace

bool BuildFromSource(std::string_view tsv, int fanout, BuildOutput& out, BuildError& err) {
    out = BuildOutput{};
    if (fanout < kMinFanout || fanout > kMaxFanout) {
        err = {0, 0, "fanout must be from 2 to 24"};
        return false;
    }
    std::vector<SourceEntry> entries;
    if (!ReadSource(tsv, entries, err)) return false;

    std::vector<WordRecord> records;
    for (const SourceEntry& e : entries) {
        const ShapedText shaped = ShapeText(e.text);
        for (std::size_t k = 0; k < shaped.lines.size(); ++k) {
            if (out.entries == kMaxEntries) {
                err = {e.line, 0, "more than 99999 index entries"};
                return false;
            }
            const int entryNo = ++out.entries;
            const char mark = k == 0 ? e.mark : ' ';
            out.index += IndexRecord(shaped.visualLines[k], mark, e);
            for (std::string& word : WordsOfLine(LogicalLine(shaped, shaped.lines[k])))
                records.push_back({std::move(word), mark, entryNo});
        }
    }
    SortWordRecords(records);
    out.list = WordListBytes(records);
    out.tree = WordTreeBytes(records, fanout);
    return true;
}

}  // namespace fehrest::tools
