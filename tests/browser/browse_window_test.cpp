// Drawing the window: list colours by the entry's numbers, the horizontal window
// on titles, the found-entry highlight, result windows with their header line
// and marker cells, and the thumb.
#include "browser/browse_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "browser/index_store.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

using test::Record;

// A title of 98 distinct-looking bytes: position i (1-based) holds 'a' + i % 26,
// the 98th a '!' that must never show.
std::string LongTitle() {
    std::string t;
    for (int i = 1; i <= 97; ++i) t += static_cast<char>('a' + i % 26);
    return t;
}

struct WindowTest : ::testing::Test {
    test::TempDir dir;
    std::unique_ptr<Program> p;

    void Open(const std::vector<Record>& records) {
        test::WriteIndexFile(dir.File("MELQ01.qdn"), records);
        p = test::ProgramOnIndex(dir.File("MELQ01.qdn"));
    }
    void Draw(std::int32_t from = 0) {
        SeekEntry(*p, p->browser.currentSlot, from);
        DrawWindow(*p);
    }
    // Opens a result window in slot 1 on a hand-made result file and makes it
    // current.
    void OpenResult(const std::string& phrase, const std::vector<ResultEntry>& entries) {
        std::string path = dir.File("Srch1.QD$");
        test::WriteResultFile(path, phrase, entries);
        WindowSlot& slot = p->browser.slots[1];
        OpenFile(slot.file, path, OpenMode::kRead);
        slot.header.phrase = Str(std::string_view(phrase));
        slot.entryCount = static_cast<std::int32_t>(entries.size());
        p->browser.windowCount = 1;
        p->browser.currentSlot = 1;
    }
    std::uint8_t AttrOf(int x, int y) const { return AttrAt(p->console, x, y); }
};

TEST_F(WindowTest, ListColoursFollowTheNumbersNotTheMark) {
    Open({{"main", '*', 1, 0, 0},
          {"sub", '/', 1, 2, 0},
          {"part", '.', 1, 2, 3},
          {"blank sub field", '/', 1, 0, 0}});
    p->colours.subTitleFore = 5;  // tell sub and part lines apart
    p->colours.partTitleBack = 2;
    Draw();
    EXPECT_EQ(AttrOf(3, 3), Attr(2, 0));
    EXPECT_EQ(AttrOf(78, 4), Attr(5, 0));
    EXPECT_EQ(AttrOf(40, 5), Attr(7, 2));
    EXPECT_EQ(AttrOf(3, 6), Attr(2, 0));       // a sub mark with sub number 0 is drawn as main
    EXPECT_EQ(CharAt(p->console, 3, 7), ' ');  // no fifth line
    EXPECT_EQ(p->browser.slots[0].firstShown, 0);
    EXPECT_EQ(p->browser.slots[0].lastShown, 3);
    EXPECT_EQ(p->browser.previousEntry.index, 3);
    EXPECT_EQ(p->browser.previousEntry.levelMark, '/');
}

TEST_F(WindowTest, MainTitlesKeepTheirWindowWhileOthersScroll) {
    std::string title = LongTitle() + "!";
    Record main{"", '*', 1, 0, 0}, sub{"", '/', 1, 1, 0};
    // Write the 98 title bytes raw so the last one is '!'.
    std::string bytes = test::IndexRecordBytes(main);
    bytes.replace(0, 98, title);
    std::string second = test::IndexRecordBytes(sub);
    second.replace(0, 98, title);
    test::WriteFile(dir.File("MELQ01.qdn"), bytes + second);
    p = test::ProgramOnIndex(dir.File("MELQ01.qdn"));

    for (int offset : {22, 10, 1}) {
        p->layout.scrollOffset = static_cast<std::uint8_t>(offset);
        Draw();
        std::string shownMain = test::RowBytes(p->console, 3, 3, 78);
        std::string shownSub = test::RowBytes(p->console, 4, 3, 78);
        EXPECT_EQ(shownMain, title.substr(21, 76)) << offset;
        EXPECT_EQ(shownSub, title.substr(offset - 1, 76)) << offset;
        EXPECT_EQ(shownMain.find('!'), std::string::npos);
        EXPECT_EQ(CharAt(p->console, 79, 3), ' ');  // the main window has no marker cell
    }
}

TEST_F(WindowTest, FoundEntryIsBrightOnFoundBackInTheMainWindowOnly) {
    Open({{"a", '*', 1, 0, 0}, {"b", '/', 1, 1, 0}, {"c", '*', 2, 0, 0}});
    p->words.state.foundEntry = 2;  // entry 1
    Draw();
    EXPECT_EQ(AttrOf(3, 3), Attr(2, 0));
    EXPECT_EQ(AttrOf(3, 4), Attr(7 | 8, 1));
    EXPECT_EQ(AttrOf(78, 4), Attr(7 | 8, 1));
    EXPECT_EQ(AttrOf(3, 5), Attr(2, 0));

    OpenResult("x", {{0, '*', 1}, {1, '/', 1}, {2, '*', 2}});
    Draw();
    EXPECT_EQ(AttrOf(3, 4), Attr(7, 0));
}

TEST_F(WindowTest, MainHeaderShowsTotalsOfMoreThanFourDigitsWhole) {
    Open({{"zero", '*', 1, 0, 0}});
    p->browser.partTotal = 25812;
    p->browser.subTotal = 7;
    p->browser.mainTotal = 1637;
    Draw();
    // A five-digit total keeps all its digits; smaller ones keep four places.
    std::string expected = std::string("\x5B\x20") + "\x82\x85\x88\x81\x82" +
                           "\x3A\x8F\xA5\x9B\x20" + "   \x87" + "\x3A\xFC\xE4\xA4\xEA\x20" +
                           "\x81\x86\x83\x87" +
                           "\x3A\xFC\xF3\xAC\x90\x20\xA2\x90\xA2\xE3\x97\x20\x5D";
    EXPECT_EQ(test::RowBytes(p->console, 2, 4, 3 + static_cast<int>(expected.size())), expected);
    EXPECT_EQ(test::RowBytes(p->console, 2, 76, 78), "[1]");
}

TEST_F(WindowTest, ResultWindowShowsHeaderAndMarkerCells) {
    Open({{"zero", '*', 1, 0, 0}, {"one", '/', 1, 1, 0}, {"two", '.', 1, 1, 1}});
    OpenResult("abc", {{0, '*', 2}, {1, '/', 1}, {2, '.', 2}});
    ResultHeader& h = p->browser.slots[1].header;
    h.partHits = 7;
    h.subHits = 12345;
    h.mainHits = 0;
    Draw();

    // Counts in four Persian digits (a fifth digit dropped), the reversed
    // phrase right-justified to 20, the window number as Persian digit 2.
    std::string expected = std::string("\x5B\x20") + "   \x87" + "\x3A\x8F\xA5\x9B\x20" +
                           "\x82\x83\x84\x85" + "\x3A\xFC\xE4\xA4\xEA\x20" + "   \x80" +
                           "\x3A\xFC\xF3\xAC\x90\x20\xA2\x90\xA2\xE3\x97\x20\x5D\xCD\xCD\xCD\x5B" +
                           std::string(17, ' ') + "cba" + "\x3A\xFD\xF8\x9B\x97\xA8\x9B" +
                           "\x5D\xCD\xCD\x5B" + "\x82]";
    ASSERT_EQ(expected.size(), 75u);
    EXPECT_EQ(test::RowBytes(p->console, 2, 4, 78), expected);
    EXPECT_EQ(AttrOf(4, 2), Attr(3, 0));

    // Marker cells: a context line shows the character 0, a hit '*'.
    EXPECT_EQ(CharAt(p->console, 79, 3), 0);
    EXPECT_EQ(CharAt(p->console, 79, 4), '*');
    EXPECT_EQ(CharAt(p->console, 79, 5), 0);
    EXPECT_EQ(AttrOf(79, 4), Attr(10, 1));
    EXPECT_EQ(test::RowBytes(p->console, 4, 75, 78), " one");
    EXPECT_EQ(CharAt(p->console, 79, 6), 0x20);  // no fourth line, no marker
}

// The header is joined once and written again while nothing it shows
// changes: after each change it must be the header a first redraw draws.
TEST_F(WindowTest, HeaderFollowsEveryChangeOfWindowNumbersOrWord) {
    Open({{"zero", '*', 1, 0, 0}, {"one", '/', 1, 1, 0}});
    OpenResult("abc", {{0, '*', 1}, {1, '/', 2}});
    WindowSlot& second = p->browser.slots[2];
    OpenFile(second.file, dir.File("Srch1.QD$"), OpenMode::kRead);
    second.entryCount = 2;
    p->browser.windowCount = 2;
    BrowserState& b = p->browser;
    auto header = [&](int s) -> ResultHeader& { return b.slots[s].header; };
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"result window", [] {}},
        {"part hits", [&] { header(1).partHits = 3; }},
        {"sub hits", [&] { header(1).subHits = 40; }},
        {"main hits", [&] { header(1).mainHits = 500; }},
        {"word of the same length", [&] { header(1).phrase = Str("abd"); }},
        {"word with a slash", [&] { header(1).phrase = Str("/abd"); }},
        {"another window, same header",
         [&] {
             header(2) = header(1);
             b.currentSlot = 2;
         }},
        {"main window", [&] { b.currentSlot = 0; }},
        {"part total", [&] { b.partTotal = 12; }},
        {"sub total", [&] { b.subTotal = 123456; }},
        {"main total", [&] { b.mainTotal = 9; }},
        {"back to the result window", [&] { b.currentSlot = 1; }},
    };
    for (const auto& [what, change] : changes) {
        change();
        Draw();
        const std::string drawn = test::RowBytes(p->console, 2, 1, 80);
        b.joinedHeader = {};
        Draw();
        EXPECT_EQ(drawn, test::RowBytes(p->console, 2, 1, 80)) << what;
    }
}

TEST_F(WindowTest, PhraseStartingWithSlashKeepsItsOrder) {
    Open({{"zero", '*', 1, 0, 0}});
    OpenResult("/abc", {{0, '*', 1}});
    Draw();
    EXPECT_EQ(test::RowBytes(p->console, 2, 46, 65), std::string(16, ' ') + "abc/");
}

TEST_F(WindowTest, ResultWindowsFollowTheLevelFilter) {
    Open({{"zero", '*', 1, 0, 0}, {"one", '/', 1, 1, 0}, {"two", '.', 1, 1, 1}});
    OpenResult("x", {{0, '*', 2}, {1, '/', 1}, {2, '.', 2}});
    p->levels.levelSet = "./----";
    Draw();
    EXPECT_EQ(test::RowBytes(p->console, 3, 75, 78), " one");
    EXPECT_EQ(test::RowBytes(p->console, 4, 75, 78), " two");
    EXPECT_EQ(p->browser.slots[1].firstShown, 1);
    EXPECT_EQ(p->browser.slots[1].lastShown, 2);
}

TEST_F(WindowTest, EmptyListKeepsTheShownEntries) {
    Open(test::NumberedRecords(5));
    Draw(2);
    Draw(5);  // at the end: nothing to show
    EXPECT_EQ(p->browser.slots[0].firstShown, 2);
    EXPECT_EQ(p->browser.slots[0].lastShown, 4);
    EXPECT_EQ(CharAt(p->console, 3, 3), ' ');
    // The rows the first redraw filled are the saved screen's again, every
    // cell of them.
    for (int row = 3; row <= 5; ++row)
        EXPECT_TRUE(std::equal(p->console.cells.begin() + CellOffset(1, row),
                               p->console.cells.begin() + CellOffset(80, row) + 2,
                               p->screenImage.begin() + CellOffset(1, row)))
            << row;
}

// Records one byte short put line ends into the titles that follow: they show
// as glyphs and neither ring, move the cursor nor scroll the screen.
TEST_F(WindowTest, ControlBytesInTitlesShowAsGlyphs) {
    std::string bytes;
    for (int i = 0; i < 30; ++i) bytes += test::IndexRecordBytes({"t", '*', 1, 0, 0}).substr(1);
    std::string title = test::IndexRecordBytes({"", '*', 1, 0, 0});
    title.replace(60, 4, "\x07\x08\x0D\x0A");
    bytes = title + bytes;
    test::WriteFile(dir.File("MELQ01.qdn"), bytes);
    p = test::ProgramOnIndex(dir.File("MELQ01.qdn"));
    ScreenSnapshot frame = p->screenImage;
    long bells = p->console.bells;
    Draw();
    EXPECT_EQ(p->console.bells, bells);
    EXPECT_EQ(test::RowBytes(p->console, 3, 3 + 60 - 21, 3 + 63 - 21), "\x07\x08\x0D\x0A");
    for (int row : {1, 24, 25})
        EXPECT_EQ(test::RowBytes(p->console, row), [&] {
            std::string r;
            for (int x = 1; x <= 80; ++x) r += static_cast<char>(frame[CellOffset(x, row)]);
            return r;
        }()) << row;
    for (int row = 3; row <= 23; ++row) EXPECT_EQ(CharAt(p->console, 1, row), 0xBA) << row;
    EXPECT_EQ(CharAt(p->console, 1, 2), 0xC9);
}

// Entries the level filter hides by their mark are passed over without being
// read whole; what they leave behind must still be what reading every entry
// whole leaves: in the entry after the redraw, and in a short last record,
// which keeps the fields it lacks from the entry before it.
TEST_F(WindowTest, EntriesPassedOverLeaveWhatReadingThemWholeLeaves) {
    const std::string hidden = test::IndexRecordBytes({"address", '=', 1, 2, 3});
    const std::string main = test::IndexRecordBytes({"main", '*', 1, 0, 0});
    struct Case {
        const char* what;
        std::string bytes;
        int shownRows;
    };
    const Case cases[] = {
        {"a hidden entry ends the list", main + hidden + hidden, 1},
        // The short record's own mark shows it; its sub and part fields are
        // the hidden entry's.
        {"a short record after a hidden one", main + hidden + main.substr(0, 100), 2},
    };
    for (const Case& c : cases) {
        test::WriteFile(dir.File("MELQ01.qdn"), c.bytes);
        p = test::ProgramOnIndex(dir.File("MELQ01.qdn"));
        p->levels.extraSet = " ";  // address lines off
        Draw();
        const IndexEntry drawn = p->browser.currentEntry;
        EXPECT_EQ(p->browser.slots[0].lastShown, c.shownRows == 1 ? 0 : 2) << c.what;

        SeekEntry(*p, 0, 0);
        while (!AtEnd(*p, 0)) ReadEntry(*p, 0);
        const IndexEntry& whole = p->browser.currentEntry;
        EXPECT_EQ(drawn.title, whole.title) << c.what;
        EXPECT_EQ(drawn.levelMark, whole.levelMark) << c.what;
        EXPECT_EQ(drawn.mainText, whole.mainText) << c.what;
        EXPECT_EQ(drawn.subText, whole.subText) << c.what;
        EXPECT_EQ(drawn.partText, whole.partText) << c.what;
        EXPECT_EQ(drawn.subNo, whole.subNo) << c.what;
        EXPECT_EQ(drawn.partNo, whole.partNo) << c.what;
    }
    // The short record shows in the colours of a part title, as its numbers say.
    EXPECT_EQ(AttrOf(3, 4), Attr(p->colours.partTitleFore, p->colours.partTitleBack));
}

TEST(Thumb, RowsAcrossTheTrack) {
    struct Case {
        std::int32_t first, count;
        int row;
    };
    const Case cases[] = {
        {0, 1000, 4},  {999, 1000, 22}, {500, 1000, 13},    {55, 1000, 4},
        {56, 1000, 5}, {0, 1, 4},       {0, 0, 4},          {5, 0, 4},
        {1, 2, 22},    {2, 2, 22},      {32766, 32767, 22}, {40000, 99999, 11},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ThumbRow(c.first, c.count), c.row) << c.first << " of " << c.count;
}

}  // namespace
}  // namespace fehrest
