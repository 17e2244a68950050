// Damaged and hostile files given to the dumper and the checker: each is a
// good file with one defect, and each must give a message that names the
// defect, never a crash, a hang or a read outside the bytes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "dump.h"
#include "format/file_format.h"
#include "tools_fixture.h"

namespace fehrest::tools::test {
namespace {

// Damages small, well-formed files in memory and checks that the dump and check functions report
// what was broken. The helpers at the top write little-endian numbers and find tree entries, and a
// table of defects built on them drives the first test. Later tests cut files at many lengths,
// fill a tree with one byte value, and build result files and print jobs by hand. Messages are
// mostly matched by a fragment, so the wording around it can change without breaking a test.
void PutInt16(std::string& bytes, std::size_t at, int v) {
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// Shifting the unsigned form gives a negative number its two's complement bytes, lowest first: -3
// is stored as FD FF FF FF.
void PutInt32(std::string& bytes, std::size_t at, std::int32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}

// Blocks count from 0, the header being block 0, while entries count from 1. The 2 skips the count
// that opens a block, so EntryAt(1, 1) is two bytes into the first block after the header.
std::size_t EntryAt(int block, int entry) {
    return kWordBlockSize * block + 2 + kTreeEntrySize * (entry - 1);
}

// A fanout-3 build of a few words: three levels, the root the last block.
BuildOutput Good() {
    return BuildOrFail(
        Source("*\t1\t0\t0\tسلام بر آن کتاب حکایت باب\n=\t1\t0\t0\tباب ۱، حکایت ۳ گل بلبل\n"), 3);
}

// One row of the table: damage edits a fresh build in place, and the two messages are fragments to
// look for in the output. A null dumpMessage skips the checks on the dumper for that row.
struct Defect {
    const char* name;
    std::function<void(BuildOutput&)> damage;
    const char* dumpMessage;   // from DumpWordTree, or nullptr when it dumps fine
    const char* checkMessage;  // a violation CheckDataFiles must report
};

// The header holds the root pointer of a tree of n levels at 8n - 4, so for three levels it is
// read at byte 20. Only the pointer's lowest byte is taken, which is enough while the root block
// is below 256; the cast keeps blocks from 128 up from turning negative.
int RootOf(const BuildOutput& f) {
    return static_cast<unsigned char>(f.tree[8 * f.tree[kLevelsOffset] - 4]);
}
int Levels(const BuildOutput& f) {
    return f.tree[kLevelsOffset];
}

// Rows with a dump message break what a walk of the tree itself depends on: sizes, the level
// count, entry counts, key lengths and block pointers. The nullptr rows break rules that
// CheckDataFiles tests, such as key order or agreement between the tree, the list and the index.
const Defect kDefects[] = {
    {"truncated tree", [](BuildOutput& f) { f.tree.resize(f.tree.size() - 100); }, "not 512-byte",
     "not a header block"},
    {"tree without header", [](BuildOutput& f) { f.tree.resize(100); }, "shorter than its header",
     "not a header block"},
    {"no levels", [](BuildOutput& f) { f.tree[kLevelsOffset] = 0; }, "level count 0",
     "level count 0"},
    {"root outside", [](BuildOutput& f) { PutInt32(f.tree, 8 * Levels(f) - 4, 9999); },
     "outside the file", "outside the file"},
    {"negative root", [](BuildOutput& f) { PutInt32(f.tree, 8 * Levels(f) - 4, -3); },
     "outside the file", "outside the file"},
    {"root is the header", [](BuildOutput& f) { PutInt32(f.tree, 8 * Levels(f) - 4, 0); },
     "outside the file", "outside the file"},
    {"count over 24", [](BuildOutput& f) { PutInt16(f.tree, kWordBlockSize * RootOf(f), 30000); },
     "at most 24", "at most 24"},
    {"negative count", [](BuildOutput& f) { PutInt16(f.tree, kWordBlockSize * RootOf(f), -2); },
     "at most 24", "at most 24"},
    {"key over 16 bytes", [](BuildOutput& f) { f.tree[EntryAt(1, 1)] = 200; }, "over 16",
     "key of 200 bytes"},
    {"child outside",
     [](BuildOutput& f) { PutInt32(f.tree, EntryAt(RootOf(f), 1) + kTreeEntryPointer, 77777); },
     "outside the file", "outside the file"},
    {"cycle to the root",
     [](BuildOutput& f) {
         // The root is the last block, so the block before it is an inner node one level down.
         // Pointing its first child back at the root makes a loop, which a walk that did not
         // remember visited blocks would follow for ever.
         PutInt32(f.tree, EntryAt(RootOf(f) - 1, 1) + kTreeEntryPointer, RootOf(f));
     },
     "reached twice", "reached twice"},
    {"leaf pointer outside",
     [](BuildOutput& f) { PutInt32(f.tree, EntryAt(1, 1) + kTreeEntryPointer, 5000); }, nullptr,
     "outside the list"},
    {"leaf points past the first record",
     [](BuildOutput& f) { PutInt32(f.tree, EntryAt(1, 1) + kTreeEntryPointer, 2); }, nullptr,
     "not the first record"},
    {"keys out of order",
     [](BuildOutput& f) { std::swap(f.tree[EntryAt(1, 1) + 1], f.tree[EntryAt(1, 2) + 1]); },
     nullptr, "do not ascend"},
    {"upper key not the greatest", [](BuildOutput& f) { f.tree[EntryAt(RootOf(f), 1) + 1] = 'x'; },
     nullptr, "not the greatest"},
    {"word of another entry", [](BuildOutput& f) { f.list[kWordEntryOffset + 4] = '1'; }, nullptr,
     "is not in entry 1"},
    {"entry outside the index", [](BuildOutput& f) { f.list[kWordEntryOffset + 3] = '9'; }, nullptr,
     "outside the index"},
    {"a repeated word record",
     [](BuildOutput& f) { f.list.insert(0, f.list.substr(0, kWordRecordSize)); }, nullptr,
     "record 2 repeats record 1"},
    {"wrong level mark", [](BuildOutput& f) { f.list[kWordMarkOffset] = '.'; }, nullptr,
     "has level '.'"},
    {"truncated list", [](BuildOutput& f) { f.list.resize(f.list.size() - 5); }, nullptr,
     "24-byte records"},
    {"record without its line end", [](BuildOutput& f) { f.index[kIndexRecordLength - 1] = ' '; },
     nullptr, "does not end in CR LF"},
    {"unknown level mark", [](BuildOutput& f) { f.index[kRecordMarkOffset] = '#'; }, nullptr,
     "unknown level mark '#'"},
    {"number field of letters", [](BuildOutput& f) { f.index[kRecordSubOffset + 2] = 'x'; },
     nullptr, "not a number"},
    {"truncated index", [](BuildOutput& f) { f.index.resize(f.index.size() - 1); }, nullptr,
     "112-byte records"},
    {"more entries than a word record can name",
     [](BuildOutput& f) {
         // Repeating the last record keeps each added record well formed, so the number of records
         // is what goes wrong. The loop stops at kMaxEntries + 1 records, the 100000 in the
         // expected message.
         const std::string last = f.index.substr(f.index.size() - kIndexRecordLength);
         while (f.index.size() < (kMaxEntries + 1u) * kIndexRecordLength) f.index += last;
     },
     nullptr, "100000 entries; a word record can name only the first 99999"},
};

TEST(DumpHostile, EachDefectGivesItsMessage) {
    for (const Defect& d : kDefects) {
        // Each row starts from its own build, so one defect cannot hide or cause the message of
        // another.
        BuildOutput f = Good();
        // The rows take block 1 for a leaf and the block before the root for an inner node, which
        // needs at least three levels.
        ASSERT_GE(Levels(f), 3);
        d.damage(f);
        std::string out;
        const bool ok = DumpWordTree(f.tree, out);
        if (d.dumpMessage != nullptr) {
            EXPECT_FALSE(ok) << d.name;
            EXPECT_NE(out.find(d.dumpMessage), std::string::npos) << d.name << ":\n" << out;
        }
        std::string all;
        // One defect may bring several violations, so they are joined and the expected one may
        // stand anywhere among them.
        for (const std::string& v : CheckDataFiles(f.index, f.tree, f.list)) all += v + "\n";
        EXPECT_NE(all.find(d.checkMessage), std::string::npos) << d.name << ":\n" << all;
    }
}

TEST(DumpHostile, ArbitraryCutsOfEveryFileNeverCrash) {
    const BuildOutput f = Good();
    // The explicit length 6 is needed because the entry contains zero bytes, at which a string
    // built from the bare literal would stop. An entry is a four-byte record number, a level mark
    // and a kind byte.
    const std::string result = std::string(512, '\0') + std::string("\x01\x00\x00\x00*\x01", 6);
    const std::string print = "\x1B\x32\x1B\x21\x01\r\n\xB3\x1Br6\x93\x91\x92\xB3\r\n\x0C";
    // A step of 7 shares no factor with the 512-byte blocks or the 24-byte word records, so the
    // cuts fall at shifting offsets inside them. Once a cut passes the end of a shorter file,
    // substr gives that file whole.
    for (std::size_t cut = 0; cut <= f.tree.size(); cut += 7) {
        std::string out;
        // The return values are ignored on purpose of the test's claim: it is enough that each
        // call comes back, whatever it reports.
        DumpIndex(f.index.substr(0, cut), out);
        DumpWordList(f.list.substr(0, cut), out);
        DumpWordTree(f.tree.substr(0, cut), out);
        DumpResult(result.substr(0, cut), f.index.substr(0, cut), out);
        DumpPrint(print.substr(0, cut), out);
        CheckDataFiles(f.index.substr(0, cut), f.tree.substr(0, cut), f.list.substr(0, cut));
    }
}

TEST(DumpHostile, AllZeroAndAllOnesBlocksGiveMessages) {
    for (char fill : {'\0', '\xFF'}) {
        // Four whole blocks pass the size check, so the complaint has to come from the contents: a
        // level count of 0 for the zero fill, and fields of all one bits for the other.
        const std::string tree(4 * kWordBlockSize, fill);
        std::string out;
        DumpWordTree(tree, out);
        EXPECT_FALSE(CheckDataFiles("", tree, "").empty());
    }
}

TEST(DumpFiles, ResultFilesShowTheirHeaderAndTheTitlesTheyPointTo) {
    const BuildOutput f = Good();
    // The header is laid out by hand: byte 0 is the phrase length with its bytes after it, byte
    // 256 is the length of the level set with its marks from 257, and the hit counts are four-byte
    // numbers from 262 on.
    std::string result(512, '\0');
    result[0] = 2;
    result[1] = '\x93';
    result[2] = '\x91';
    result[256] = 5;
    std::memcpy(&result[257], "*/.= ", 5);
    PutInt32(result, 262, 1);
    // Record numbers count from 0, so record 1 is the second index entry, the '=' line whose text
    // is expected below. With two entries, 2 would already be past the end.
    result += std::string("\x01\x00\x00\x00=\x01", 6) + std::string("\x07\x00\x00\x00=\x02", 6);
    std::string out;
    Defects defects;
    // Record 7 is past the two-entry index: shown as missing, and a defect.
    EXPECT_FALSE(DumpResult(result, f.index, out, &defects));
    EXPECT_NE(out.find("phrase: با"), std::string::npos) << out;
    EXPECT_NE(out.find("hits: main 1, sub 0, part 0"), std::string::npos) << out;
    EXPECT_NE(out.find("record      1 = hit      باب ۱، حکایت ۳ گل بلبل"), std::string::npos)
        << out;
    EXPECT_NE(out.find("no such record"), std::string::npos) << out;
    ASSERT_EQ(defects.size(), 1u);
    EXPECT_NE(defects[0].find("record 7, past the index"), std::string::npos) << defects[0];
}

// Each defect of a result file is named, and the dump's text stays as it is
// for a sound file with the same bytes shown.
TEST(DumpFiles, ResultFileDefectsAreNamedWithoutChangingTheText) {
    const BuildOutput f = Good();
    // The only entry starts at byte 512, right after the header, so the cases reach its record
    // number at 512 and its kind at 512 + 5.
    const std::string sound = std::string(512, '\0') + std::string("\x01\x00\x00\x00=\x01", 6);
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
        const char* defect;
    } cases[] = {
        {"kind 9", [](std::string& r) { r[512 + 5] = 9; }, "of kind 9"},
        {"kind 0", [](std::string& r) { r[512 + 5] = 0; }, "of kind 0"},
        {"negative record", [](std::string& r) { PutInt32(r, 512, -4); }, "negative record -4"},
        {"past the index", [](std::string& r) { PutInt32(r, 512, 2); }, "record 2, past"},
        {"negative count", [](std::string& r) { PutInt32(r, 266, -1); }, "hit count is negative"},
        {"long level set", [](std::string& r) { r[256] = 9; }, "level set is 9 bytes"},
        {"long phrase", [](std::string& r) { r[0] = 40; }, "phrase is 40 bytes"},
        {"cut entry", [](std::string& r) { r.resize(r.size() - 2); }, "not a 512-byte header"},
    };
    std::string text;
    Defects none;
    // The undamaged file must pass first; otherwise a failure below could not be put down to the
    // damage.
    EXPECT_TRUE(DumpResult(sound, f.index, text, &none));
    EXPECT_TRUE(none.empty());
    for (const Case& c : cases) {
        std::string bytes = sound;
        c.damage(bytes);
        std::string out;
        Defects defects;
        EXPECT_FALSE(DumpResult(bytes, f.index, out, &defects)) << c.name;
        std::string all;
        for (const std::string& d : defects) all += d + "\n";
        EXPECT_NE(all.find(c.defect), std::string::npos) << c.name << ": " << all;
    }
}

TEST(DumpFiles, PrintFilesShowCommandsByNameAndTextInReadingOrder) {
    // Text is stored in drawing order, left to right. The run of a blank, 92, 91, 93 is turned
    // round for reading, so its leading blank comes out after the word, while the B3 frame bytes
    // stay at the two ends.
    const std::string print = "\x1B\x32\x1B\x21\x01\r\n\xB3\x1Br6 \x92\x91\x93\xB3\r\n\x0C";
    std::string out;
    Defects defects;
    EXPECT_TRUE(DumpPrint(print, out, &defects));
    EXPECT_TRUE(defects.empty());
    EXPECT_EQ(out,
              "{ESC 2: line spacing 1/6 inch}{ESC ! 1: master select}\n"
              "│{ESC r 6: colour green}باب │\n"
              "{FF}\n");
}

// A damaged job is still shown as far as it goes, as it always was; the
// defect goes to standard error and fails the dump.
TEST(DumpFiles, ADamagedPrintJobIsShownAndItsFirstDefectNamed) {
    // These are 10 bytes, at offsets 0 to 9, so whatever a case appends begins at byte 10, the
    // offset the first two rows expect.
    const std::string whole = "\x1B\x32\r\n\x92\x91\x93\r\n\x0C";
    const struct {
        std::string job, shown, defect;
    } cases[] = {
        {whole + "\x1B", "{ESC at the end of the file}", "byte 10: a printer command cut off"},
        {whole + "\x93\r\n", "{FF}\nب\n", "cut off inside the page begun at byte 10"},
        {"\x1B\x41" + whole, "{ESC 0x41}", "byte 0: an unknown printer command ESC 0x41"},
        {"\x92\n" + whole, "", "byte 1: a line feed without carriage return"},
        {"\x1Br9" + whole, "{ESC r 9: colour}", "ESC r with an argument out of range"},
        {"", "", "the job is empty"},
    };
    for (const auto& c : cases) {
        std::string out;
        Defects defects;
        EXPECT_FALSE(DumpPrint(c.job, out, &defects)) << c.defect;
        EXPECT_NE(out.find(c.shown), std::string::npos) << c.defect << ": " << out;
        // Exactly one defect is expected for each job, even if the damage upsets what follows it.
        ASSERT_EQ(defects.size(), 1u) << c.defect;
        EXPECT_EQ(defects[0].find("not a whole print job: "), 0u) << defects[0];
        EXPECT_NE(defects[0].find(c.defect), std::string::npos) << defects[0];
    }
}

TEST(DumpFiles, FilesAreKnownByNameAndThenByShape) {
    const BuildOutput f = Good();
    // Directory and letter case do not matter to the name: both MELQ01.qdn and melq03.QDN are
    // recognised.
    EXPECT_EQ(KindOfFile("dir/MELQ01.qdn", ""), FileKind::kIndex);
    EXPECT_EQ(KindOfFile("melq03.QDN", ""), FileKind::kWordList);
    EXPECT_EQ(KindOfFile("MELQ02.qdn", ""), FileKind::kWordTree);
    EXPECT_EQ(KindOfFile("TEMP/Srch12.QD$", ""), FileKind::kResult);
    EXPECT_EQ(KindOfFile("TEMP/OUTPUT.3", ""), FileKind::kPrint);
    // The name copy.bin matches no known pattern, so here the contents decide, and three bytes
    // that fit no format give kUnknown.
    EXPECT_EQ(KindOfFile("copy.bin", f.index), FileKind::kIndex);
    EXPECT_EQ(KindOfFile("copy.bin", f.list), FileKind::kWordList);
    EXPECT_EQ(KindOfFile("copy.bin", f.tree), FileKind::kWordTree);
    EXPECT_EQ(KindOfFile("copy.bin", "abc"), FileKind::kUnknown);
}

}  // namespace
}  // namespace fehrest::tools::test
