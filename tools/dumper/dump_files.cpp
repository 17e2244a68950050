// Readable dumps of the index file, the word list, the word tree and result
// files. Titles come out in reading order, words as they are typed.
#include <cstdio>
#include <set>

#include "code_page_text.h"
#include "data_files.h"
#include "dump.h"
#include "file_format.h"

namespace fehrest::tools {
namespace {

std::string Format(const char* format, auto... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

bool Damaged(std::string& out, const std::string& what) {
    out += "error: " + what + "\n";
    return false;
}

bool CheckSize(std::string_view bytes, int unit, int header, const char* name, std::string& out) {
    if (bytes.size() < static_cast<std::size_t>(header) || (bytes.size() - header) % unit != 0)
        return Damaged(out, Format("%s of %zu bytes is not %s%d-byte records", name, bytes.size(),
                                   header > 0 ? "a 512-byte header and " : "", unit));
    return true;
}

}  // namespace

bool DumpIndex(std::string_view bytes, std::string& out) {
    int n = 0;
    for (const IndexRecordView& r : ReadIndexRecords(bytes)) {
        ++n;
        out += Format("%5d %c %5d %3d %3d  ", n, ShownMark(r.mark), NumberField(r.mainText),
                      NumberField(r.subText), NumberField(r.partText));
        out += Utf8OfVisual(TitleText(r)) + "\n";
        if (!r.lineEndOk) out += Format("error: record %d does not end in CR LF\n", n);
    }
    return CheckSize(bytes, kRecordLength, 0, "index file", out);
}

bool DumpWordList(std::string_view bytes, std::string& out) {
    int n = 0;
    for (const WordRecordView& r : ReadWordRecords(bytes)) {
        ++n;
        out += Format("%6d %c %5d  ", n, ShownMark(r.mark), r.entry) + Utf8OfLogical(r.word) + "\n";
    }
    return CheckSize(bytes, kWordRecordLength, 0, "word list", out);
}

bool DumpWordTree(std::string_view bytes, std::string& out) {
    const auto header = ReadTreeHeader(bytes);
    if (!header) return Damaged(out, "word tree shorter than its header block");
    const int blocks = TreeBlockCount(bytes);
    out += Format("levels %d, root block %d, %d blocks after the header\n", header->levels,
                  header->root, blocks - 1);
    bool ok = CheckSize(bytes, kBlockSize, 0, "word tree", out);
    if (header->levels < 1 || header->levels > kMaxLevels)
        return Damaged(out,
                       Format("level count %d is not from 1 to %d", header->levels, kMaxLevels));
    // Breadth first from the root, each block once, so a cycle cannot loop.
    std::vector<std::int32_t> current{header->root};
    std::set<std::int32_t> seen;
    for (int level = 1; level <= header->levels && !current.empty(); ++level) {
        std::vector<std::int32_t> next;
        for (std::int32_t b : current) {
            const auto block = b >= 1 ? ReadTreeBlock(bytes, b) : std::nullopt;
            if (!block) {
                ok = Damaged(out, Format("block %d is outside the file", b));
                continue;
            }
            if (!seen.insert(b).second) {
                ok = Damaged(out, Format("block %d is reached twice (a cycle)", b));
                continue;
            }
            out += Format("block %d, level %d, %d entries\n", b, level, block->count);
            if (block->count < 0 || block->count > kMaxBlockEntries)
                ok = Damaged(out,
                             Format("block %d counts %d entries; at most 24 fit", b, block->count));
            for (const TreeEntryView& e : block->entries) {
                out += Format("  %-3s %6d  ", level < header->levels ? "->" : "@", e.pointer);
                out += Utf8OfLogical(e.key) + "\n";
                if (e.keyLength > kWordLength)
                    ok = Damaged(out, Format("key length %d is over 16", e.keyLength));
                if (level < header->levels) next.push_back(e.pointer);
            }
        }
        current = std::move(next);
    }
    return ok;
}

bool DumpResult(std::string_view bytes, std::string_view index, std::string& out) {
    if (bytes.size() < static_cast<std::size_t>(kResultHeaderSize))
        return Damaged(out,
                       Format("result file of %zu bytes is shorter than its header", bytes.size()));
    const auto phraseLength = static_cast<std::uint8_t>(bytes[0]);
    const auto levelsLength = std::min<std::uint8_t>(static_cast<std::uint8_t>(bytes[256]), 5);
    out += "phrase: " + Utf8OfLogical(bytes.substr(1, phraseLength)) + "\n";
    out += "level set: ";
    for (char mark : bytes.substr(257, levelsLength)) out += ShownMark(mark);
    out += "\n";
    out += Format("hits: main %d, sub %d, part %d\n", Int32At(bytes, 262), Int32At(bytes, 266),
                  Int32At(bytes, 270));
    const std::vector<IndexRecordView> records = ReadIndexRecords(index);
    int n = 0;
    for (std::size_t at = kResultHeaderSize; at + kResultEntrySize <= bytes.size();
         at += kResultEntrySize) {
        const std::int32_t record = Int32At(bytes, at);
        const int kind = static_cast<std::uint8_t>(bytes[at + 5]);
        out += Format("%5d record %6d %c %s", n++, record, ShownMark(bytes[at + 4]),
                      kind == 1   ? "hit    "
                      : kind == 2 ? "context"
                                  : "kind ? ");
        if (record >= 0 && static_cast<std::size_t>(record) < records.size())
            out += "  " + Utf8OfVisual(TitleText(records[record]));
        else if (!index.empty())
            out += "  (no such record in the index file)";
        out += "\n";
    }
    return CheckSize(bytes, kResultEntrySize, kResultHeaderSize, "result file", out);
}

}  // namespace fehrest::tools
