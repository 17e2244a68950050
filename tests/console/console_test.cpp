// The console model: writes with the control bytes, wrap and scroll, frames
// of every shape, attribute fills, the screen stack and the cursor shape.
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless_backend.h"

namespace fehrest {
namespace {

// Columns count from 1 and both ends are included. The cells come back as raw bytes, so frame
// characters can be compared with escapes such as "\xC7".
std::string Row(const Console& c, int y, int from = 1, int to = kScreenColumns) {
    std::string s;
    for (int x = from; x <= to; ++x) s += static_cast<char>(CharAt(c, x, y));
    return s;
}

// Sends each byte through WriteChar, control bytes included. The cast keeps codes above 0x7F from
// turning negative where char is signed.
void Write(Console& c, const std::string& s) {
    for (char ch : s) WriteChar(c, static_cast<std::uint8_t>(ch));
}

TEST(Console, ClearFillsBlanksInTheCurrentColoursAndHomesTheCursor) {
    Console c;
    GotoXY(c, 10, 10);
    SetFore(c, 14);
    SetBack(c, 9);  // only the low three bits count: 1
    ClearScreen(c);
    EXPECT_EQ(c.cursorX, 1);
    EXPECT_EQ(c.cursorY, 1);
    for (int y : {1, 13, 25})
        for (int x : {1, 40, 80}) {
            EXPECT_EQ(CharAt(c, x, y), 0x20);
            // The background is in the high four bits and the foreground in the low four: 1 * 16 +
            // 14 = 0x1E.
            EXPECT_EQ(AttrAt(c, x, y), 0x1E);
        }
}

TEST(Console, CellBufferHasThePcLayout) {
    Console c;
    ClearScreen(c);
    SetFore(c, 12);
    SetBack(c, 3);
    GotoXY(c, 5, 3);
    WriteChar(c, 'Q');
    // A row takes 80 cells of 2 bytes, 160 in all, with the character before its attribute. Row 3,
    // column 5 is therefore at 2 * 160 + 4 * 2, and the attribute beside it is 3 * 16 + 12 = 0x3C.
    EXPECT_EQ(c.cells[2 * 160 + 4 * 2], 'Q');
    EXPECT_EQ(c.cells[2 * 160 + 4 * 2 + 1], 0x3C);
}

TEST(Console, GotoOffTheScreenLeavesTheCursor) {
    Console c;
    GotoXY(c, 7, 8);
    // Each pair has one coordinate just off the screen and the other valid. The cursor must keep
    // both old values: it is neither clamped to the edge nor moved along the valid axis alone.
    for (auto [x, y] : {std::pair{0, 5}, {81, 5}, {5, 0}, {5, 26}}) {
        GotoXY(c, x, y);
        EXPECT_EQ(c.cursorX, 7);
        EXPECT_EQ(c.cursorY, 8);
    }
    GotoXY(c, 80, 25);
    EXPECT_EQ(c.cursorX, 80);
    EXPECT_EQ(c.cursorY, 25);
}

TEST(Console, ControlBytesMoveTheCursorAndShowNothing) {
    HeadlessBackend keys;
    Console c;
    // Attached so that the bell can be counted on both sides, in the console and in the backend.
    c.backend = &keys;
    ClearScreen(c);
    GotoXY(c, 1, 2);
    // A hex escape takes in every hex digit after it, so the letter that follows \x08 must not be
    // one of A to F. After "abc" the cursor is in column 4, and the backspace takes it to 3
    // without clearing the cell.
    Write(c, "abc\x08X");  // back one: X over c
    EXPECT_EQ(Row(c, 2, 1, 4), "abX ");
    Write(c, "\rZ");  // column 1
    EXPECT_EQ(Row(c, 2, 1, 3), "ZbX");
    Write(c, "\n");  // one row down, same column
    EXPECT_EQ(c.cursorX, 2);
    EXPECT_EQ(c.cursorY, 3);
    GotoXY(c, 1, 4);
    Write(c, "\x08\x08");  // not past column 1
    EXPECT_EQ(c.cursorX, 1);
    Write(c, "\x07\x07");
    EXPECT_EQ(c.bells, 2);
    EXPECT_EQ(keys.bells, 2);
    // Row 4 is still blank, so neither the backspaces nor the bells wrote a cell.
    EXPECT_EQ(Row(c, 4, 1, 3), "   ");
    WriteLineEnd(c);
    EXPECT_EQ(c.cursorX, 1);
    EXPECT_EQ(c.cursorY, 5);
}

TEST(Console, WriteWrapsAfterColumn80AndScrollsBelowRow25) {
    Console c;
    SetBack(c, 1);
    ClearScreen(c);
    // A goes to column 79 and B to column 80. The wrap follows B at once and does not wait for
    // another character, so the cursor is already at the start of row 25.
    GotoXY(c, 79, 24);
    Write(c, "AB");
    EXPECT_EQ(c.cursorX, 1);
    EXPECT_EQ(c.cursorY, 25);
    EXPECT_EQ(Row(c, 24, 79, 80), "AB");

    GotoXY(c, 1, 1);
    Write(c, "top");
    // Changed before the scroll so that the new row, 0x47, can be told from the rows that move up
    // with their old attribute, 0x17.
    SetBack(c, 4);
    GotoXY(c, 80, 25);
    Write(c, "C");  // the last cell: the whole screen moves up
    EXPECT_EQ(c.cursorX, 1);
    EXPECT_EQ(c.cursorY, 25);
    EXPECT_EQ(Row(c, 23, 79, 80), "AB");
    // C is written in row 25 first and then moves up with the rest, so it ends in row 24.
    EXPECT_EQ(CharAt(c, 80, 24), 'C');
    EXPECT_EQ(Row(c, 1, 1, 3), "   ");  // "top" scrolled away
    EXPECT_EQ(Row(c, 25), std::string(80, ' '));
    EXPECT_EQ(AttrAt(c, 1, 25), 0x47);  // the new row in the current colours
    EXPECT_EQ(AttrAt(c, 1, 24), 0x17);
}

TEST(Console, LineFeedOnTheBottomRowScrolls) {
    Console c;
    ClearScreen(c);
    // z fills column 5 and leaves the cursor in column 6. The line feed then scrolls in place of
    // moving down, and the column stays 6.
    GotoXY(c, 5, 25);
    Write(c, "z\n");
    EXPECT_EQ(CharAt(c, 5, 24), 'z');
    EXPECT_EQ(c.cursorY, 25);
    EXPECT_EQ(c.cursorX, 6);
}

TEST(Console, FillAttrColoursOnlyTheRectangle) {
    Console c;
    ClearScreen(c);
    GotoXY(c, 3, 3);
    Write(c, "xyz");
    FillAttr(c, 2, 3, 4, 5, 14, 1);
    EXPECT_EQ(Row(c, 3, 3, 5), "xyz");  // characters stay
    // Goes past the rectangle on all four sides, so a fill that is one cell too wide or too high
    // shows up.
    for (int y = 1; y <= 6; ++y)
        for (int x = 1; x <= 5; ++x) {
            bool inside = x >= 2 && x <= 4 && y >= 3 && y <= 5;
            EXPECT_EQ(AttrAt(c, x, y), inside ? 0x1E : 0x07) << x << "," << y;
        }
    EXPECT_EQ(c.fore, 7);  // the current colours stay
    EXPECT_EQ(c.cursorX, 6);

    ScreenSnapshot before = c.cells;
    // Corners in the wrong order fill nothing. They are not swapped into a valid rectangle.
    FillAttr(c, 5, 1, 4, 3, 15, 4);  // x1 > x2
    FillAttr(c, 1, 5, 3, 4, 15, 4);  // y1 > y2
    EXPECT_EQ(c.cells, before);
}

// Frame strings of eight distinct bytes show which position drew each cell.
const Str kNumbered = "12345678";

TEST(Console, FrameShapes) {
    struct Case {
        const char* name;
        int x1, y1, x2, y2;
        std::vector<std::string> rows;  // from row y1, columns x1..x2
    };
    // The box shows the order of the string: top left, top, top right, left, bottom right, bottom,
    // bottom left, right. In the flat shapes two edges share cells and the later one stays: a
    // single row shows only the bottom edge, a single column shows 3, 8 and 7, and a single cell
    // shows 7, the bottom-left corner.
    const Case cases[] = {
        {"box", 2, 2, 5, 4, {"1223", "4  8", "7665"}},    {"one row", 2, 2, 6, 2, {"76665"}},
        {"one column", 2, 2, 2, 5, {"3", "8", "8", "7"}}, {"one cell", 2, 2, 2, 2, {"7"}},
        {"two by two", 2, 2, 3, 3, {"13", "75"}},
    };
    for (const Case& t : cases) {
        Console c;
        ClearScreen(c);
        DrawFrame(c, t.x1, t.y1, t.x2, t.y2, 14, 1, kNumbered);
        for (std::size_t i = 0; i < t.rows.size(); ++i)
            EXPECT_EQ(Row(c, t.y1 + static_cast<int>(i), t.x1, t.x2), t.rows[i]) << t.name;
        // These two look at the whole rows just outside the frame, so a case must leave a free row
        // above and below it.
        EXPECT_EQ(Row(c, t.y1 - 1), std::string(80, ' ')) << t.name;
        EXPECT_EQ(Row(c, t.y2 + 1), std::string(80, ' ')) << t.name;
        EXPECT_EQ(c.cursorX, t.x1 + 1) << t.name;  // right of the bottom-left corner
        EXPECT_EQ(c.cursorY, t.y2) << t.name;
    }
}

TEST(Console, SeparatorFrameJoinsTheDoubleFrame) {
    Console c;
    ClearScreen(c);
    // With y1 equal to y2 only the bottom edge remains, so just the seventh, sixth and fifth bytes
    // of the frame string are seen.
    DrawFrame(c, 10, 5, 14, 5, 15, 1, kSeparatorFrame);
    EXPECT_EQ(Row(c, 5, 10, 14), "\xC7\xC4\xC4\xC4\xB6");  // ╟───╢
}

TEST(Console, FrameColoursStayCurrentAndTheInsideIsUntouched) {
    Console c;
    ClearScreen(c);
    GotoXY(c, 4, 4);
    Write(c, "in");
    // Background 9 counts as 1 here too, as only its low three bits are used, so the expected
    // attribute is 0x1E.
    DrawFrame(c, 2, 2, 10, 6, 14, 9, kDoubleFrame);
    EXPECT_EQ(Row(c, 4, 4, 5), "in");
    EXPECT_EQ(AttrAt(c, 4, 4), 0x07);
    EXPECT_EQ(AttrAt(c, 2, 2), 0x1E);
    EXPECT_EQ(CharAt(c, 2, 2), 0xC9);
    EXPECT_EQ(CharAt(c, 10, 6), 0xBC);
    // The frame leaves the cursor right of its bottom-left corner, at column 3 of row 6, so this
    // letter replaces a piece of the bottom edge.
    Write(c, "t");
    EXPECT_EQ(AttrAt(c, 3, 6), 0x1E);  // written in the frame's colours
    EXPECT_EQ(CharAt(c, 3, 6), 't');
}

TEST(Console, ScreenStackNestsLikeCalls) {
    Console c;
    ClearScreen(c);
    Write(c, "first");
    PushScreen(c);
    GotoXY(c, 1, 1);
    Write(c, "second");
    PushScreen(c);
    EXPECT_EQ(c.stackDepth, 2);
    ClearScreen(c);
    SetFore(c, 12);
    GotoXY(c, 30, 20);

    PopScreen(c);
    EXPECT_EQ(Row(c, 1, 1, 6), "second");
    EXPECT_EQ(c.cursorX, 30);  // neither the cursor nor the colours come back
    EXPECT_EQ(c.fore, 12);
    PopScreen(c);
    // "second" is one letter longer than "first", so the blank in column 6 shows that the cells
    // were restored and not just overwritten in part.
    EXPECT_EQ(Row(c, 1, 1, 6), "first ");
    EXPECT_EQ(c.stackDepth, 0);
    EXPECT_EQ(c.stackTop, nullptr);

    ScreenSnapshot before = c.cells;
    PopScreen(c);  // empty: nothing changes
    EXPECT_EQ(c.cells, before);
}

TEST(Console, SaveAndRestoreScreenCopyTheWholeBuffer) {
    Console c;
    ClearScreen(c);
    Write(c, "main screen");
    FillAttr(c, 1, 1, 80, 1, 15, 1);
    // The caller owns this buffer. Saving to it does not use the screen stack, which is why the
    // depth is still 0 at the end.
    ScreenSnapshot saved{};
    SaveScreen(c, saved);
    ClearScreen(c);
    RestoreScreen(c, saved);
    EXPECT_EQ(Row(c, 1, 1, 11), "main screen");
    EXPECT_EQ(AttrAt(c, 80, 1), 0x1F);
    EXPECT_EQ(c.stackDepth, 0);
}

TEST(Console, CursorHidesAndShowsAsAnUnderline) {
    Console c;
    HideCursor(c);
    EXPECT_FALSE(CursorVisible(c));
    EXPECT_EQ(c.cursorStart, 0xFF);
    ShowCursor(c);
    EXPECT_TRUE(CursorVisible(c));
    EXPECT_EQ(c.cursorStart, 6);
    EXPECT_EQ(c.cursorEnd, 7);
}

}  // namespace
}  // namespace fehrest
