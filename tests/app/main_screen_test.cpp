// The main screen as the whole program leaves it after the title: the bar row,
// the frame, the header with the counted totals, the list colours by level, the
// scroll bar, the search prompt and field, and the message line, cell by cell.
#include "app/main_screen.h"

#include <gtest/gtest.h>

#include "app/startup.h"
#include "menu/menu_tree.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

using test::Record;

// Two main titles, three sub titles, four part titles, an address line and a
// continuation line.
const std::vector<Record> kMixed = {
    {"m1", '*', 1, 0, 0}, {"s1", '/', 1, 1, 0}, {"p1", '.', 1, 1, 1}, {"p2", '.', 1, 1, 2},
    {"a1", '=', 1, 1, 2}, {"c1", ' ', 1, 1, 2}, {"s2", '/', 1, 2, 0}, {"p3", '.', 1, 2, 1},
    {"m2", '*', 2, 0, 0}, {"s3", '/', 2, 1, 0}, {"p4", '.', 2, 1, 1},
};

struct MainScreen : ::testing::Test {
    test::WorkDir work{kMixed};
    test::Run run;
    const Console& c = run.program->console;

    void SetUp() override {
        test::SkipTitle(run.keys);
        ASSERT_TRUE(run.In(work.dir.path()).scriptEnded);
    }
    void ExpectCells(int row, int from, int to, std::uint8_t ch, std::uint8_t attr) {
        for (int x = from; x <= to; ++x) {
            EXPECT_EQ(CharAt(c, x, row), ch) << "column " << x << " row " << row;
            EXPECT_EQ(AttrAt(c, x, row), attr) << "column " << x << " row " << row;
        }
    }
};

TEST_F(MainScreen, BarRowHoldsTheTitleOnTheMenuBackground) {
    const int bar = MenuBarBackground(*run.program);
    EXPECT_EQ(bar, 4);  // red
    for (int x = 1; x <= 80; ++x) EXPECT_EQ(AttrAt(c, x, 1) >> 4, bar) << x;
    EXPECT_EQ(CharAt(c, 1, 1), ' ');
    EXPECT_EQ(test::RowBytes(c, 1, 2, 44), kAppTitle.str());
    for (int x = 2; x <= 44; ++x) EXPECT_EQ(AttrAt(c, x, 1), Attr(11, bar)) << x;
    EXPECT_EQ(test::RowBytes(c, 1, 45, 61), std::string(17, ' '));
}

TEST_F(MainScreen, FrameAndHeaderWithCountedTotals) {
    const std::uint8_t frame = Attr(3, 0);
    ExpectCells(2, 1, 1, 0xC9, frame);
    ExpectCells(2, 2, 3, 0xCD, frame);
    // "[ " parts 4, sub 3, main 2, each in four Persian digits.
    const std::string header = std::string("\x5B\x20") + "   \x84" + "\x3A\x8F\xA5\x9B\x20" +
                               "   \x83" + "\x3A\xFC\xE4\xA4\xEA\x20" + "   \x82" +
                               "\x3A\xFC\xF3\xAC\x90\x20\xA2\x90\xA2\xE3\x97\x20\x5D";
    EXPECT_EQ(test::RowBytes(c, 2, 4, 41), header);
    for (int x = 4; x <= 41; ++x) EXPECT_EQ(AttrAt(c, x, 2), frame) << x;
    ExpectCells(2, 42, 75, 0xCD, frame);
    EXPECT_EQ(test::RowBytes(c, 2, 76, 78), "[1]");
    ExpectCells(2, 79, 79, 0xCD, frame);
    ExpectCells(2, 80, 80, 0xBB, frame);
    for (int row = 3; row <= 23; ++row) ExpectCells(row, 1, 1, 0xBA, frame);
    ExpectCells(24, 1, 1, 0xC8, frame);
    ExpectCells(24, 2, 41, 0xCD, frame);
    ExpectCells(24, 80, 80, 0xBC, frame);
}

TEST_F(MainScreen, ScrollBarWithArrowsAndThumb) {
    const std::uint8_t bar = Attr(1, 3);
    ExpectCells(3, 80, 80, 0x18, bar);
    ExpectCells(4, 80, 80, 0x04, bar);  // the thumb of entry 0
    for (int row = 5; row <= 22; ++row) ExpectCells(row, 80, 80, 0xB0, bar);
    ExpectCells(23, 80, 80, 0x19, bar);
}

TEST_F(MainScreen, SearchPromptAndEmptyField) {
    ExpectCells(24, 42, 42, '[', Attr(3, 0));
    ExpectCells(24, 43, 62, '-', Attr(7, 0));
    EXPECT_EQ(test::RowBytes(c, 24, 63, 79),
              "\x3A\xF8\x9B\x97\xA8\x9B\x20\x96\xFA\x9B\x20\xF9\xF5\xF3\xEE\x5D\xCD");
    for (int x = 63; x <= 79; ++x) EXPECT_EQ(AttrAt(c, x, 24), Attr(3, 0)) << x;
    EXPECT_EQ(c.cursorX, 62);  // the cursor waits at the right end of the field
    EXPECT_EQ(c.cursorY, 24);
}

TEST_F(MainScreen, MessageLineShowsTheStatusText) {
    ExpectCells(25, 1, 1, ' ', Attr(14, 1));
    EXPECT_EQ(test::RowBytes(c, 25, 2, 43), kStatusText.str());
    EXPECT_EQ(kStatusText.length, 42);
    for (int x = 2; x <= 43; ++x) EXPECT_EQ(AttrAt(c, x, 25), Attr(11, 1)) << x;
    // The blanks take whatever foreground was in effect; the background is blue.
    EXPECT_EQ(test::RowBytes(c, 25, 44, 80), std::string(37, ' '));
    for (int x = 44; x <= 80; ++x) EXPECT_EQ(AttrAt(c, x, 25) >> 4, 1) << x;
    ExpectCells(25, 80, 80, ' ', Attr(14, 1));
}

TEST_F(MainScreen, ListLinesByLevel) {
    const char* shown[] = {"m1", "s1", "p1", "p2", "a1", "c1", "s2", "p3", "m2", "s3", "p4"};
    for (int i = 0; i < 11; ++i) {
        const int row = 3 + i;
        const Record& r = kMixed[i];
        EXPECT_EQ(test::RowBytes(c, row, 77, 78), shown[i]) << row;
        EXPECT_EQ(CharAt(c, 79, row), ' ');
        const std::uint8_t attr = r.subNo == 0 ? Attr(2, 0) : Attr(7, 0);
        for (int x = 3; x <= 78; ++x) EXPECT_EQ(AttrAt(c, x, row), attr) << x << "," << row;
    }
    for (int row = 14; row <= 23; ++row)
        EXPECT_EQ(test::RowBytes(c, row, 2, 79), std::string(78, ' '));
}

// Keys typed during the title pages: one ends each page, the rest reach the
// main loop; an extended key is consumed whole.
TEST(TitleKeys, TypedAheadKeysEndThePagesAndTheRestReachTheMainLoop) {
    test::WorkDir work(test::NumberedRecords(100));
    test::Run run;
    run.keys.Ext(kScanPgDn).Ext(kScanPgDn).Ext(kScanPgDn);
    ASSERT_TRUE(run.In(work.dir.path()).scriptEnded);
    EXPECT_EQ(run.program->browser.slots[0].firstShown, 20);  // one PgDn was left
    EXPECT_LE(run.keys.polls, 4);                             // no page waited
}

}  // namespace
}  // namespace fehrest
