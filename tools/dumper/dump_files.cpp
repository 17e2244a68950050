// Readable dumps of the index file, the word list, the word tree and result
// files. Titles come out in reading order, words as they are typed.
#include <charconv>
#include <cstdio>
#include <iterator>

#include "code_page_text.h"
#include "data_files.h"
#include "dump.h"
#include "format/file_format.h"

namespace fehrest::tools {
namespace {

// Writes the index file, word list, word tree and result files as lines of text and collects what
// is wrong with them in a Findings. Fields are mostly shown first and judged afterwards, so a
// damaged file still shows what could be read. Damaged puts a problem in both the text and the
// list, Defect in the list alone. Each dump returns through Result, which adds the closing count
// and gives the verdict. Messages go through Format, which cuts them at 255 characters.
std::string Format(const char* format, auto... args) {
    char line[256];
    std::snprintf(line, sizeof line, format, args...);
    return line;
}

// A number right-aligned in so many columns, as "%*d" writes it: the dumps
// write one or more on every line.
void AppendNumber(std::string& out, long value, int width) {
    // 24 bytes hold any 64-bit value with its sign, which takes 20 at most. to_chars writes no
    // terminating zero, so the length comes from the pointer it returns.
    char digits[24];
    const char* end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    const auto length = static_cast<int>(end - digits);
    // A value wider than its column is written whole and shifts the rest of the line; width 0
    // means no padding.
    if (length < width) out.append(static_cast<std::size_t>(width - length), ' ');
    out.append(digits, static_cast<std::size_t>(length));
}

// Bounds the list when a large file is wrong in every record; further defects are counted in
// Findings::unnamed.
constexpr std::size_t kMaxDefectsNamed = 200;
constexpr int kPhraseLimit = 20;  // the search line's capacity

// What a dump finds wrong. Damage the dump's text has always shown goes there
// as an "error:" line too; every defect is listed for standard error, so the
// text of a dump stays what it was.
struct Findings {
    std::string& out;
    Defects* defects;
    // Cleared by any defect, listed or not, so the verdict is the same when the caller passes no
    // list.
    bool ok = true;
    std::size_t unnamed = 0;

    // The cap applies to the list alone: the text gets its "error:" line each time.
    void Damaged(const std::string& what) {
        out += "error: " + what + "\n";
        Name(what);
    }
    // A defect is put in words only where it is listed.
    void Defect(const char* format, auto... args) {
        ok = false;
        if (defects != nullptr && defects->size() < kMaxDefectsNamed)
            defects->push_back(Format(format, args...));
        else if (defects != nullptr)
            ++unnamed;
    }
    void Name(const std::string& what) {
        ok = false;
        if (defects == nullptr) return;
        if (defects->size() < kMaxDefectsNamed)
            defects->push_back(what);
        else
            ++unnamed;
    }
    // Call this last. With 205 defects the list holds 200 messages and then "... and 5 more", a
    // line added past the cap. The count is reset so that a second call does not add the line
    // again.
    bool Result() {
        if (unnamed > 0 && defects != nullptr)
            defects->push_back("... and " + std::to_string(unnamed) + " more");
        unnamed = 0;
        return ok;
    }
};

// The size is compared with the header first, because the subtraction is unsigned and would wrap
// for a shorter file. A tree of 1300 bytes fails, with 276 left over after two 512-byte blocks; an
// empty file without a header passes.
void CheckSize(std::string_view bytes, int unit, int header, const char* name, Findings& f) {
    if (bytes.size() < static_cast<std::size_t>(header) || (bytes.size() - header) % unit != 0)
        f.Damaged(Format("%s of %zu bytes is not %s%d-byte records", name, bytes.size(),
                         header > 0 ? "a 512-byte header and " : "", unit));
}

// Where a result entry's record stands, in reading order, in the dump's text
// of titles.
struct ShownTitle {
    bool read = false;
    // Offsets rather than a view, since the text of titles grows and may move in memory.
    std::size_t start = 0, length = 0;
};

}  // namespace

bool DumpIndex(std::string_view bytes, std::string& out, Defects* defects) {
    Findings f{out, defects};
    ReadingOrderMemo titles;
    IndexRecordView r;
    const std::size_t records = IndexRecordCount(bytes);
    for (std::size_t at = 0; at < records; ++at) {
        // r is overwritten on each turn, so nothing may hold on to its title beyond the turn.
        ReadIndexRecord(bytes, at, r);
        const int n = static_cast<int>(at + 1);
        const int main = NumberField(r.mainText), sub = NumberField(r.subText),
                  part = NumberField(r.partText);
        AppendNumber(out, n, 5);
        (out += ' ') += ShownMark(r.mark);
        out += ' ';
        AppendNumber(out, main, 5);
        out += ' ';
        AppendNumber(out, sub, 3);
        out += ' ';
        AppendNumber(out, part, 3);
        out += "  ";
        AppendUtf8OfVisual(TitleText(r), titles, out);
        out += '\n';
        // The error line stands directly under its record. It is written here and not by Damaged,
        // so Defect can skip the formatting when there is no list.
        if (!r.lineEndOk) {
            out += "error: record ";
            AppendNumber(out, n, 0);
            out += " does not end in CR LF\n";
            f.Defect("record %d does not end in CR LF", n);
        }
        // Goes to the list alone; the numbers themselves are already in the text.
        if (main < 0 || sub < 0 || part < 0) f.Defect("record %d has a negative number", n);
    }
    // Comes after the records, so the error for a partial tail closes the text.
    CheckSize(bytes, kIndexRecordLength, 0, "index file", f);
    return f.Result();
}

bool DumpWordList(std::string_view bytes, std::string& out, Defects* defects) {
    Findings f{out, defects};
    int n = 0;
    for (const WordRecordView& r : ReadWordRecords(bytes)) {
        ++n;
        AppendNumber(out, n, 6);
        (out += ' ') += ShownMark(r.mark);
        out += ' ';
        AppendNumber(out, r.entry, 5);
        out += "  ";
        AppendUtf8OfLogical(r.word, out);
        out += '\n';
        // An unusable number field arrives as -1, which is also what the line above shows.
        if (r.entry < 1) f.Defect("record %d names no index entry (a number from 1)", n);
    }
    CheckSize(bytes, kWordRecordSize, 0, "word list", f);
    return f.Result();
}

bool DumpWordTree(std::string_view bytes, std::string& out, Defects* defects) {
    Findings f{out, defects};
    const auto header = ReadTreeHeader(bytes);
    // Past this test the file holds at least one whole block, so the block count less the header
    // cannot be negative.
    if (!header) {
        f.Damaged("word tree shorter than its header block");
        return f.Result();
    }
    const int blocks = TreeBlockCount(bytes);
    out += Format("levels %d, root block %d, %d blocks after the header\n", header->levels,
                  header->root, blocks - 1);
    CheckSize(bytes, kWordBlockSize, 0, "word tree", f);
    // ReadTreeHeader leaves the root at 0 for such a count, so there is nothing to walk from.
    if (header->levels < 1 || header->levels > kMaxLevels) {
        f.Damaged(Format("level count %d is not from 1 to %d", header->levels, kMaxLevels));
        return f.Result();
    }
    // Breadth first from the root, each block once, so a cycle cannot loop.
    std::vector<std::int32_t> current{header->root};
    // Indexed by block number; the place of block 0 stays unused.
    std::vector<bool> seen(static_cast<std::size_t>(blocks));
    for (int level = 1; level <= header->levels && !current.empty(); ++level) {
        std::vector<std::int32_t> next;
        for (std::int32_t b : current) {
            // Block 0 is the header, so a pointer to it is reported like one past the end.
            const auto block = b >= 1 ? ReadTreeBlock(bytes, b) : std::nullopt;
            if (!block) {
                f.Damaged(Format("block %d is outside the file", b));
                continue;
            }
            // The block was read successfully just above, which proves that b is a valid index
            // into seen. As each block is expanded once, the walk cannot print more blocks than
            // the file has.
            if (seen[static_cast<std::size_t>(b)]) {
                f.Damaged(Format("block %d is reached twice (a cycle)", b));
                continue;
            }
            seen[static_cast<std::size_t>(b)] = true;
            out += "block ";
            AppendNumber(out, b, 0);
            out += ", level ";
            AppendNumber(out, level, 0);
            out += ", ";
            AppendNumber(out, block->count, 0);
            out += " entries\n";
            if (block->count < 0 || block->count > kMaxBlockEntries)
                f.Damaged(Format("block %d counts %d entries; at most 24 fit", b, block->count));
            // Entries() clamps the count: 30 shows 24 entries and -1 shows none, after the error
            // above.
            for (const TreeEntryView& e : block->Entries()) {
                // Above the last level the pointer names a block of the next level and is queued
                // below; on the last level it is shown with "@" and not followed.
                out += level < header->levels ? "  ->  " : "  @   ";
                AppendNumber(out, e.pointer, 6);
                out += "  ";
                AppendUtf8OfLogical(e.key, out);
                out += '\n';
                if (e.keyLength > kWordLength)
                    f.Damaged(Format("key length %d is over 16", e.keyLength));
                if (level < header->levels) next.push_back(e.pointer);
            }
        }
        current = std::move(next);
    }
    return f.Result();
}

// An empty index means no titles and no complaint about records past its end; the other checks
// still run.
bool DumpResult(std::string_view bytes, std::string_view index, std::string& out,
                Defects* defects) {
    Findings f{out, defects};
    if (bytes.size() < static_cast<std::size_t>(kResultHeaderLength)) {
        f.Damaged(Format("result file of %zu bytes is shorter than its header", bytes.size()));
        return f.Result();
    }
    // A single byte, so the phrase ends at offset 255 at the latest and cannot reach the level set
    // at 256.
    const auto phraseLength = static_cast<std::uint8_t>(bytes[0]);
    const auto storedLevels = static_cast<std::uint8_t>(bytes[256]);
    // The marks fill offsets 257 to 261 and the hit counts start at 262; a larger stored length
    // would run into them. The stored value is kept for the defect below.
    const auto levelsLength = std::min<std::uint8_t>(storedLevels, 5);
    out += "phrase: " + Utf8OfLogical(bytes.substr(1, phraseLength)) + "\n";
    out += "level set: ";
    for (char mark : bytes.substr(257, levelsLength)) out += ShownMark(mark);
    out += "\n";
    const std::int32_t hits[] = {Int32At(bytes, 262), Int32At(bytes, 266), Int32At(bytes, 270)};
    out += Format("hits: main %d, sub %d, part %d\n", hits[0], hits[1], hits[2]);
    if (phraseLength > kPhraseLimit)
        f.Defect("the phrase is %d bytes long; a search line holds %d", phraseLength, kPhraseLimit);
    if (storedLevels > 5) f.Defect("the level set is %d bytes long; it holds 5", storedLevels);
    if (hits[0] < 0 || hits[1] < 0 || hits[2] < 0) f.Defect("%s", "a hit count is negative");
    // Many entries may name one record (its hit and the context of others):
    // each title is read and put in reading order once, into one text, and
    // only the records named are read.
    const std::size_t records = IndexRecordCount(index);
    // Sized at the first entry that names a record in the index, so a result without such entries
    // allocates nothing here.
    std::vector<ShownTitle> shown;
    std::string titles;
    IndexRecordView r;
    int n = 0;
    // Entries are numbered from 0, and a partial one at the end is left to CheckSize.
    for (std::size_t at = kResultHeaderLength; at + kResultEntryLength <= bytes.size();
         at += kResultEntryLength, ++n) {
        const std::int32_t record = Int32At(bytes, at);
        const int kind = static_cast<std::uint8_t>(bytes[at + 5]);
        AppendNumber(out, n, 5);
        out += " record ";
        AppendNumber(out, record, 6);
        (out += ' ') += ShownMark(bytes[at + 4]);
        out += kind == 1 ? " hit    " : kind == 2 ? " context" : " kind ? ";
        // The sign is tested before the cast, which would turn a negative number into a huge one.
        // With 100 records, 99 is in the index and 100 is not.
        const bool inIndex = record >= 0 && static_cast<std::size_t>(record) < records;
        if (inIndex) {
            if (shown.empty()) shown.resize(records);
            ShownTitle& title = shown[static_cast<std::size_t>(record)];
            if (!title.read) {
                ReadIndexRecord(index, static_cast<std::size_t>(record), r);
                // The start is the text's length before the title is added, and the length is
                // measured afterwards: 12 bytes added to a text of 40 give start 40 and length 12.
                title = {true, titles.size(), 0};
                AppendUtf8OfVisual(TitleText(r), titles);
                title.length = titles.size() - title.start;
            }
            out += "  ";
            out.append(titles, title.start, title.length);
        } else if (!index.empty())
            out += "  (no such record in the index file)";
        out += "\n";
        if (record < 0)
            f.Defect("entry %d names the negative record %d", n, record);
        else if (!index.empty() && !inIndex)
            f.Defect("entry %d names record %d, past the index's %zu", n, record, records);
        if (kind != 1 && kind != 2)
            f.Defect("entry %d is of kind %d, neither 1 (hit) nor 2 (context)", n, kind);
    }
    CheckSize(bytes, kResultEntryLength, kResultHeaderLength, "result file", f);
    return f.Result();
}

}  // namespace fehrest::tools
