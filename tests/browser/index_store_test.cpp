// The entry store: the number-field rule, the 0x41 replacement, short reads,
// seeks at and past either end, counts from the file, and result entries read
// through to the index.
#include "browser/index_store.h"

#include <gtest/gtest.h>

#include "browser/level_filter.h"
#include "browser/list_drawing.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

using test::Record;

TEST(NumberField, ReadsSignedDecimalToTheEndOfTheField) {
    struct Case {
        const char* field;
        std::int32_t value;
    };
    const Case cases[] = {
        {"    5", 5},  {"   12", 12}, {"00042", 42}, {"99999", 99999}, {"  -12", -12},
        {"  +12", 12}, {"     ", 0},  {"12   ", 0},  {"1 2  ", 0},     {"  -  ", 0},
        {"  + 3", 0},  {"1-   ", 0},  {"   1A", 0},  {"+    ", 0},     {"-9999", -9999},
        {"  3", 3},    {"3  ", 0},    {"   ", 0},    {" 7 ", 0},       {"007", 7},
    };
    for (const Case& c : cases) {
        int width = static_cast<int>(std::string_view(c.field).size());
        EXPECT_EQ(NumberFieldValue(reinterpret_cast<const std::uint8_t*>(c.field), width), c.value)
            << "field \"" << c.field << "\"";
    }
}

struct StoreTest : ::testing::Test {
    test::TempDir dir;
    std::string index = dir.File("MELQ01.qdn");
    std::unique_ptr<Program> p;

    void Open(const std::vector<Record>& records) {
        test::WriteIndexFile(index, records);
        p = test::ProgramOnIndex(index);
    }
    const IndexEntry& Entry() const { return p->browser.currentEntry; }
};

TEST_F(StoreTest, TitleByte41BecomesAlefMaddaButNumberFieldsKeepTheirBytes) {
    std::string raw = test::IndexRecordBytes({"xAyAA", '/', 3, 4, 0});
    raw.replace(99, 5, "   A1");  // a main number field holding the byte 0x41
    test::WriteFile(index, raw);
    p = test::ProgramOnIndex(index);
    ReadEntry(*p, 0);
    std::string title = Entry().title.str();
    ASSERT_EQ(title.size(), 98u);
    EXPECT_EQ(title.substr(92, 5), "x\x8Dy\x8D\x8D");
    EXPECT_EQ(title.find('A'), std::string::npos);
    EXPECT_EQ(Entry().mainText.str(), "   A1");
    EXPECT_EQ(Entry().mainNo, 0);
    EXPECT_EQ(Entry().subNo, 4);
    EXPECT_EQ(Entry().levelMark, '/');
}

TEST_F(StoreTest, ShortReadReplacesOnlyTheStartOfTheFields) {
    std::string bytes = test::IndexRecordBytes({"first", '/', 7, 8, 9});
    bytes += std::string(50, 'z');  // a record cut after 50 title bytes
    test::WriteFile(index, bytes);
    p = test::ProgramOnIndex(index);
    EXPECT_EQ(p->browser.slots[0].entryCount, 1);  // the cut record is not counted
    ReadEntry(*p, 0);
    ReadEntry(*p, 0);
    EXPECT_EQ(Entry().index, 1);
    std::string title = Entry().title.str();
    EXPECT_EQ(title.substr(0, 50), std::string(50, 'z'));
    EXPECT_EQ(title.substr(92), "first ");  // the rest is the previous entry's
    EXPECT_EQ(Entry().levelMark, '/');
    EXPECT_EQ(Entry().partNo, 9);
    EXPECT_TRUE(AtEnd(*p, 0));
}

// Records passed over are looked at where the file's read window holds them;
// a cut record at the end, which the window must be moved for, goes over the
// last of them as it does when each entry is read in turn.
TEST_F(StoreTest, PassingHiddenEntriesToACutRecordLeavesWhatReadingEachDoes) {
    std::string bytes;
    // 585 records end 16 bytes before 64 KB, so the cut record lies across the
    // end of the first read window.
    for (int i = 0; i < 585; ++i)
        bytes += test::IndexRecordBytes({"entry " + std::to_string(i), '.', i + 1, i % 7, i % 5});
    bytes += std::string(50, 'z');
    test::WriteFile(index, bytes);
    p = test::ProgramOnIndex(index);
    for (int i = 0; i <= 585; ++i) ReadEntry(*p, 0);
    const IndexEntry each = Entry();

    p = test::ProgramOnIndex(index);
    p->levels.levelSet = "*";
    p->levels.extraSet = "";
    DeferredRecord deferred;
    ReadPastHidden(*p, 0, deferred, LevelTableOf(p->levels));
    SettleEntry(*p, deferred);
    EXPECT_EQ(Entry().title.str(), each.title.str());
    EXPECT_EQ(Entry().levelMark, each.levelMark);
    EXPECT_EQ(Entry().mainText.str(), each.mainText.str());
    EXPECT_EQ(Entry().partNo, each.partNo);
    EXPECT_EQ(Entry().index, 585);
    EXPECT_TRUE(AtEnd(*p, 0));
}

// A result window's hidden entries are passed with the records they name held
// back. From every start, each way such a pass meets its end (a shown entry,
// an entry naming no record, a record cut short, the end of the file) leaves
// the entries, both slots and the reads counted as reading each in turn does.
TEST_F(StoreTest, PassingHiddenResultEntriesLeavesWhatReadingEachDoes) {
    std::string bytes;
    for (int i = 0; i < 6; ++i)
        bytes += test::IndexRecordBytes(
            {"entry A" + std::to_string(i), i == 3 ? '*' : '.', 10 + i, i % 2, i});
    bytes += std::string(50, 'z');  // record 6, cut short
    test::WriteFile(index, bytes);
    const std::string result = dir.File("Srch1.QD$");
    const std::vector<ResultEntry> entries = {{0, '.', 1},  {1, '.', 2}, {3, '*', 1}, {2, '.', 1},
                                              {-5, '.', 1}, {4, '.', 2}, {6, '.', 1}, {5, '.', 1},
                                              {9, '.', 2},  {0, '.', 1}};
    test::WriteResultFile(result, "x", entries);

    struct After {
        std::string fields;
        long reads;
        bool operator==(const After&) const = default;
    };
    const auto walk = [&](int start, bool passing) {
        p = test::ProgramOnIndex(index);
        p->levels.levelSet = "*";
        p->levels.extraSet = "";
        OpenFile(p->browser.slots[1].file, result, OpenMode::kRead);
        SeekEntry(*p, 1, start);
        const long readsBefore = FileLayer().reads;
        if (passing) {
            const LevelTable levels = LevelTableOf(p->levels);
            DeferredRecord deferred;
            do ReadPastHidden(*p, 1, deferred, levels);
            while (!ShownAfterRead(*p, deferred, levels) && !AtEnd(*p, 1));
            SettleEntry(*p, deferred);
        } else {
            do ReadEntry(*p, 1);
            while (!IsVisible(*p) && !AtEnd(*p, 1));
        }
        const IndexEntry& e = Entry();
        const BrowserState& b = p->browser;
        return After{e.title.str() + "|" + char(e.levelMark) + e.mainText.str() + e.subText.str() +
                         e.partText.str() + "|" + std::to_string(e.mainNo) + " " +
                         std::to_string(e.subNo) + " " + std::to_string(e.partNo) + " " +
                         std::to_string(e.index) + " " + std::to_string(e.hitMark) + "|" +
                         std::to_string(b.slots[0].current) + " " +
                         std::to_string(b.slots[1].current) + " " +
                         std::to_string(FilePosition(b.slots[0].file)) + " " +
                         std::to_string(FilePosition(b.slots[1].file)),
                     FileLayer().reads - readsBefore};
    };
    for (int start = 0; start < static_cast<int>(entries.size()); ++start) {
        const After each = walk(start, false);
        EXPECT_EQ(walk(start, true), each) << "from entry " << start << ": " << each.fields;
    }
}

TEST_F(StoreTest, SeeksAtAndPastTheEndAndBeforeTheStart) {
    Open(test::NumberedRecords(3));
    EXPECT_EQ(p->browser.slots[0].entryCount, 3);
    for (std::int32_t n : {3, 4, 1000}) {
        SeekEntry(*p, 0, n);
        EXPECT_EQ(p->browser.slots[0].current, -1) << n;
        EXPECT_TRUE(AtEnd(*p, 0)) << n;
        EXPECT_EQ(EntryIndexAt(*p, 0), -1) << n;
    }
    SeekEntry(*p, 0, 2);
    EXPECT_EQ(p->browser.slots[0].current, 2);
    EXPECT_FALSE(AtEnd(*p, 0));

    SeekEntry(*p, 0, 0);
    ReadEntry(*p, 0);
    std::string before = Entry().title.str();
    SeekRelative(*p, 0, -1);
    EXPECT_EQ(p->browser.slots[0].current, 0);  // SeekRelative leaves current
    EXPECT_TRUE(AtEnd(*p, 0));
    EXPECT_EQ(EntryIndexAt(*p, 0), -1);
    ReadEntry(*p, 0);  // gets no bytes
    EXPECT_EQ(Entry().index, -1);
    EXPECT_EQ(p->browser.slots[0].current, -1);
    EXPECT_EQ(Entry().title.str(), before);
}

TEST_F(StoreTest, EmptyFileHasNoEntries) {
    Open({});
    EXPECT_EQ(p->browser.slots[0].entryCount, 0);
    EXPECT_TRUE(AtEnd(*p, 0));
    EXPECT_EQ(EntryIndexAt(*p, 0), -1);
}

TEST_F(StoreTest, TotalsCountLevelMarks) {
    Open({{"a", '*', 1, 0, 0},
          {"b", '/', 1, 1, 0},
          {"c", '.', 1, 1, 1},
          {"d", '.', 1, 1, 2},
          {"e", '=', 1, 1, 2},
          {"f", ' ', 1, 1, 2},
          {"g", '/', 1, 2, 0}});
    EXPECT_EQ(p->browser.partTotal, 2);
    EXPECT_EQ(p->browser.subTotal, 2);
    EXPECT_EQ(p->browser.mainTotal, 1);
}

// Entry numbers and record numbers above 32,767 stay what they are.
TEST_F(StoreTest, EntriesBeyondSixteenBitsAreReached) {
    std::string bytes;
    const int count = 40000;
    bytes.reserve(count * 112);
    for (int i = 0; i < count; ++i) bytes += test::IndexRecordBytes({"t", '/', 99999, i % 1000, 0});
    test::WriteFile(index, bytes);
    p = test::ProgramOnIndex(index);
    EXPECT_EQ(p->browser.slots[0].entryCount, count);
    EXPECT_EQ(p->browser.subTotal, count);
    SeekEntry(*p, 0, 39999);
    EXPECT_EQ(p->browser.slots[0].current, 39999);
    ReadEntry(*p, 0);
    EXPECT_EQ(Entry().index, 39999);
    EXPECT_EQ(Entry().mainNo, 99999);
    EXPECT_EQ(Entry().subNo, 999);
}

TEST_F(StoreTest, ResultEntriesReadThroughToTheIndex) {
    Open({{"zero", '*', 1, 0, 0}, {"one", '/', 1, 1, 0}, {"two", '.', 1, 1, 1}});
    std::string result = dir.File("Srch1.QD$");
    test::WriteResultFile(result, "abc", {{2, '.', 1}, {0, '*', 2}, {1, '/', 1}});
    WindowSlot& slot = p->browser.slots[1];
    OpenFile(slot.file, result, OpenMode::kRead);

    SeekEntry(*p, 1, 0);
    EXPECT_EQ(slot.current, 0);
    ReadEntry(*p, 1);
    EXPECT_EQ(Entry().index, 0);
    EXPECT_EQ(Entry().hitMark, '*');
    EXPECT_EQ(Entry().title.str().substr(94), "two ");
    EXPECT_EQ(Entry().partNo, 1);
    EXPECT_EQ(p->browser.slots[0].current, 2);  // the record the entry named
    EXPECT_EQ(slot.current, 0);

    ReadEntry(*p, 1);
    EXPECT_EQ(Entry().index, 1);
    EXPECT_EQ(Entry().hitMark, 0);
    EXPECT_EQ(Entry().title.str().substr(93), "zero ");
    EXPECT_EQ(p->browser.slots[0].current, 0);

    SeekEntry(*p, 1, 3);
    EXPECT_TRUE(AtEnd(*p, 1));
    EXPECT_EQ(slot.current, -1);
    SeekEntry(*p, 1, 0);
    SeekRelative(*p, 1, -1);  // into the header: before the first entry
    EXPECT_TRUE(AtEnd(*p, 1));
    EXPECT_EQ(EntryIndexAt(*p, 1), -1);
}

// A hostile result entry naming a record far outside the index reads nothing.
TEST_F(StoreTest, ResultEntryOutsideTheIndexReadsNothing) {
    Open({{"zero", '*', 1, 0, 0}});
    std::string result = dir.File("Srch1.QD$");
    test::WriteResultFile(result, "x", {{-5, '*', 1}, {2000000000, '*', 1}});
    OpenFile(p->browser.slots[1].file, result, OpenMode::kRead);
    SeekEntry(*p, 1, 0);
    ReadEntry(*p, 1);
    EXPECT_EQ(p->browser.slots[0].current, -1);
    ReadEntry(*p, 1);
    EXPECT_EQ(p->browser.slots[0].current, -1);
    EXPECT_EQ(Entry().index, 1);
}

}  // namespace
}  // namespace fehrest
