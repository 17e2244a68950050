// The menu driver as the reader meets it: key sequences over the built-in tree,
// checked by the screen cells they leave (boxes, frames, shadows, separators,
// highlight colours, the rows of the current settings) and the pair left for
// the main loop.
#include "menu/menu_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "menu/menu_tree.h"
#include "platform/headless_backend.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

using test::RowBytes;

constexpr std::uint8_t kEsc = 27, kEnter = 13;

// Drop-down colours: normal magenta background, highlight blue; bar: red and
// magenta. Text light cyan normal, white highlighted; hotkeys yellow.
const std::uint8_t kDropNormal = Attr(11, 5), kDropHotkey = Attr(14, 5), kDropMark = Attr(15, 5);
const std::uint8_t kDropLit = Attr(15, 1), kDropLitHotkey = Attr(14, 1);
const std::uint8_t kFrame = Attr(7, 5), kShadow = Attr(7, 0);
const std::uint8_t kBarNormal = Attr(11, 4), kBarHotkey = Attr(14, 4);
const std::uint8_t kBarLit = Attr(15, 5), kBarLitHotkey = Attr(14, 5);
const std::uint8_t kBackground = Attr(7, 0);

struct Menu : ::testing::Test {
    void SetUp() override {
        p->console.backend = &keys;
        BuildMenus(*p);
        // A recognisable screen under the menu: dots in grey on black.
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) {
                p->console.cells[CellOffset(x, y)] = '.';
                p->console.cells[CellOffset(x, y) + 1] = kBackground;
            }
        DrawMenuItems(*p);
        SaveScreen(p->console, before);
    }

    // A new run's state and an empty script, for the next case of a table.
    void Fresh() {
        p = std::make_unique<Program>();
        keys.script.clear();
        SetUp();
    }

    // Runs the menu from the bar on the scripted keys; false when the keys ran
    // out with the menu still open (its screen is then as the last key left it).
    bool Drive() {
        try {
            RunMenu(*p);
            return true;
        } catch (const ScriptEnded&) {
            return false;
        }
    }

    std::string Row(int y, int from, int to) const { return RowBytes(p->console, y, from, to); }
    std::uint8_t A(int x, int y) const { return AttrAt(p->console, x, y); }
    std::uint8_t C(int x, int y) const { return CharAt(p->console, x, y); }
    std::string Pair() const {
        return p->loop.menuCommand.str() + "/" + p->loop.menuArgument.str();
    }
    bool ScreenAsBefore() const { return p->console.cells == before; }
    // The attribute of every cell of a span on one row is the same.
    void ExpectSpan(int y, int from, int to, std::uint8_t attr) const {
        for (int x = from; x <= to; ++x) EXPECT_EQ(A(x, y), attr) << "column " << x << " row " << y;
    }

    std::unique_ptr<Program> p = std::make_unique<Program>();
    HeadlessBackend keys;
    ScreenSnapshot before{};
};

TEST_F(Menu, BarOpensOnRangeAndWrapsBothWays) {
    EXPECT_FALSE(Drive());
    // Range, the rightmost item, is lit: columns 74..80 with its hotkey at 79.
    ExpectSpan(1, 74, 78, kBarLit);
    EXPECT_EQ(A(79, 1), kBarLitHotkey);
    EXPECT_EQ(A(80, 1), kBarLit);
    EXPECT_EQ(Row(1, 74, 80), " \xF9\xF7\xF5\x90\xA2 ");
    // Exit and Print normal, hotkeys at 67 and 72.
    ExpectSpan(1, 63, 66, kBarNormal);
    EXPECT_EQ(A(67, 1), kBarHotkey);
    EXPECT_EQ(A(72, 1), kBarHotkey);
    EXPECT_EQ(Row(1, 63, 73), " \x9A\xF8\xA4\xA1  \x94\x91\x9D ");

    keys.Ext(kScanRight);  // wraps to Exit
    EXPECT_FALSE(Drive());
    ExpectSpan(1, 63, 66, kBarLit);
    EXPECT_EQ(A(67, 1), kBarLitHotkey);
    ExpectSpan(1, 74, 78, kBarNormal);

    keys.Ext(kScanRight).Ext(kScanLeft);  // a new visit: Range -> Exit -> Range
    EXPECT_FALSE(Drive());
    ExpectSpan(1, 74, 78, kBarLit);
    ExpectSpan(1, 63, 66, kBarNormal);
    ExpectSpan(1, 69, 71, kBarNormal);
}

TEST_F(Menu, PrintBoxFrameShadowSeparatorAndSettingRows) {
    keys.Text("]");
    EXPECT_FALSE(Drive());
    // Frame 48..72 x 3..9 with the separator on row 5 joined to it.
    EXPECT_EQ(C(48, 3), 0xC9);
    EXPECT_EQ(C(72, 3), 0xBB);
    EXPECT_EQ(C(48, 9), 0xC8);
    EXPECT_EQ(C(72, 9), 0xBC);
    EXPECT_EQ(C(48, 6), 0xBA);
    EXPECT_EQ(Row(5, 48, 72), "\xC7" + std::string(23, '\xC4') + "\xB6");
    ExpectSpan(5, 48, 72, kFrame);
    ExpectSpan(3, 48, 72, kFrame);
    // The shadow: two columns right of the frame and one row below it, offset
    // two columns; the characters under it stay.
    for (int y = 4; y <= 10; ++y) ExpectSpan(y, 73, 74, kShadow);
    ExpectSpan(10, 50, 74, kShadow);
    EXPECT_EQ(A(75, 5), kBackground);
    EXPECT_EQ(A(49, 10), kBackground);
    EXPECT_EQ(C(73, 5), '.');
    // The first item is lit over the whole interior, 49..71.
    ExpectSpan(4, 49, 69, kDropLit);
    EXPECT_EQ(A(70, 4), kDropLitHotkey);
    EXPECT_EQ(A(71, 4), kDropLit);
    EXPECT_EQ(Row(4, 49, 55), " F7    ");
    // The setting rows show the settings in place of the placeholders and end
    // at the frame: mark segment white, caption light cyan, hotkey yellow.
    EXPECT_EQ(Row(6, 49, 71), " (B/W)       \xA4\xF0\x95\x91\x9D \xE1\xF8\xF7 ");
    EXPECT_EQ(Row(7, 49, 71), " PRINTER         \xFC\x9B\xF8\xA4\xA1 ");
    ExpectSpan(6, 49, 57, kDropMark);
    ExpectSpan(6, 58, 69, kDropNormal);
    EXPECT_EQ(A(70, 6), kDropHotkey);
    EXPECT_EQ(A(71, 6), kDropNormal);
    EXPECT_EQ(Row(8, 49, 71), "            \x96\x8B\x8B\xAA\x8B\xF0\xA5\x91\x8B\x93 ");
    EXPECT_EQ(C(72, 6), 0xBA);
    // Print is lit on the bar beneath.
    ExpectSpan(1, 69, 71, kBarLit);
}

TEST_F(Menu, PrintBoxSkipsTheSeparatorAndWraps) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> moves;  // Down 80, Up 72
        int litRow;
    };
    const Case cases[] = {
        {"down over the separator", {kScanDown}, 6},
        {"and back up", {kScanDown, kScanUp}, 4},
        {"up from the first wraps to Back", {kScanUp}, 8},
        {"down from Back wraps to the first", {kScanUp, kScanDown}, 4},
        {"end and home", {kScanEnd}, 8},
        {"keys without a function", {kScanLeft, kScanRight, kScanPgDn, kScanF3}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        keys.Text("]");
        for (std::uint8_t m : c.moves) keys.Ext(m);
        EXPECT_FALSE(Drive());
        for (int y = 4; y <= 8; ++y)
            if (y != 5) {
                EXPECT_EQ(A(50, y) >> 4, y == c.litRow ? 1 : 5) << "row " << y;
            }
    }
}

TEST_F(Menu, UnknownKeysChangeNothing) {
    keys.Text("]");
    EXPECT_FALSE(Drive());
    const ScreenSnapshot open = p->console.cells;
    Fresh();
    keys.Text("]zZ1").Ext(kScanF7).Ext(kScanPgUp).Ext(kScanRight).Ext(kScanLeft);
    EXPECT_FALSE(Drive());
    EXPECT_EQ(p->console.cells, open);
    EXPECT_EQ(Pair(), "/");
}

TEST_F(Menu, HotkeyOpensThePrinterTypeBoxOverThePrintBox) {
    keys.Text("]k");
    EXPECT_FALSE(Drive());
    // Frame 28..57 x 8..11 over the lower left corner of the Print box.
    EXPECT_EQ(C(28, 8), 0xC9);
    EXPECT_EQ(C(57, 8), 0xBB);
    EXPECT_EQ(C(28, 11), 0xC8);
    EXPECT_EQ(C(57, 11), 0xBC);
    EXPECT_EQ(C(57, 9), 0xBA);
    EXPECT_EQ(C(48, 9), ' ');   // the Print box's bottom-left corner is covered
    EXPECT_EQ(C(58, 9), 0xCD);  // its bottom edge goes on beside the new box
    // The Printer type row of the Print box is lit beneath it; the first item
    // of the new box is lit.
    ExpectSpan(6, 58, 68, kDropLit);
    EXPECT_EQ(Row(9, 29, 56), "    Lq 1060/2050    (COLOR) ");
    ExpectSpan(9, 29, 49, kDropLit);
    EXPECT_EQ(A(50, 9), kDropLitHotkey);  // the C
    EXPECT_EQ(A(50, 10), kDropHotkey);    // the B
    ExpectSpan(9, 51, 56, kDropLit);
    // Its shadow falls over the dots right of and below it.
    ExpectSpan(12, 30, 59, kShadow);
}

TEST_F(Menu, OnlyTheOpenBoxIsSearchedForHotkeys) {
    // "f" is Back in the Print box (File exists only in the Output box): it is
    // chosen, the Print box closes and so does the bar that Enter opened it from.
    keys.Text("]f");
    EXPECT_TRUE(Drive());
    EXPECT_EQ(Pair(), "/");
    EXPECT_TRUE(ScreenAsBefore());
    EXPECT_EQ(p->print.outputDevice.str(), "PRINTER");
}

TEST_F(Menu, EscapeFirstLeavesAnEmptyPairAndTheScreen) {
    keys.Key(kEsc);
    EXPECT_TRUE(Drive());
    EXPECT_EQ(Pair(), "/");
    EXPECT_TRUE(ScreenAsBefore());
    EXPECT_EQ(p->console.stackDepth, 0);
}

TEST_F(Menu, ExitByEnterOrHotkey) {
    keys.Ext(kScanRight).Key(kEnter);
    EXPECT_TRUE(Drive());
    EXPECT_EQ(Pair(), "EXIT/PROGRAM");
    p->loop.menuCommand = "";
    p->loop.menuArgument = "";
    keys.Text("o");
    EXPECT_TRUE(Drive());
    EXPECT_EQ(Pair(), "EXIT/PROGRAM");
    EXPECT_TRUE(ScreenAsBefore());
    keys.Text("O");
    EXPECT_TRUE(Drive());
    EXPECT_EQ(Pair(), "EXIT/PROGRAM");
}

TEST_F(Menu, ColourPrinterClosesOnlyItsBox) {
    keys.Text("]kc");
    EXPECT_FALSE(Drive());
    EXPECT_EQ(p->print.printerType.str(), "(COLOR)");
    EXPECT_EQ(C(28, 8), '.');  // the Printer type box is gone
    EXPECT_EQ(C(48, 9), 0xC8);
    EXPECT_EQ(Row(6, 49, 71), " (COLOR)     \xA4\xF0\x95\x91\x9D \xE1\xF8\xF7 ");
    ExpectSpan(6, 49, 69, kDropLit);
    EXPECT_EQ(A(70, 6), kDropLitHotkey);
    EXPECT_EQ(Pair(), "PRINTERTYPE/(COLOR)");
}

TEST_F(Menu, FileOutputShowsInThePrintBox) {
    keys.Text("]of");
    EXPECT_FALSE(Drive());
    EXPECT_EQ(p->print.outputDevice.str(), "FILE   ");
    EXPECT_EQ(Row(7, 49, 71), " FILE            \xFC\x9B\xF8\xA4\xA1 ");
    ExpectSpan(7, 49, 69, kDropLit);
}

TEST_F(Menu, EscapeCascadesUpToTheBarOnlyAfterDown) {
    // Opened with "]": ESC in the Printer type box closes everything.
    keys.Text("]k").Key(kEsc);
    EXPECT_TRUE(Drive());
    EXPECT_TRUE(ScreenAsBefore());
    EXPECT_EQ(Pair(), "/");
    // Opened from the bar with Down: the bar stays open with Print lit.
    keys.Ext(kScanLeft).Ext(kScanDown).Text("k").Key(kEsc);
    EXPECT_FALSE(Drive());
    ExpectSpan(1, 69, 71, kBarLit);
    ExpectSpan(1, 74, 78, kBarNormal);
    for (int y = 2; y <= 12; ++y) EXPECT_EQ(Row(y, 1, 80), std::string(80, '.')) << y;
    EXPECT_EQ(p->console.stackDepth, 1);
}

TEST_F(Menu, RangeToggleKeepsItsBoxOpen) {
    keys.Ext(kScanDown).Text("h");
    EXPECT_FALSE(Drive());
    EXPECT_EQ(p->levels.levelSet.str(), "./----");
    EXPECT_EQ(Row(4, 58, 75), " [ ]  \xFC\xF3\xAC\x90 \xF6\xFE\xF8\x91\xF7\xE4 ");
    ExpectSpan(4, 58, 61, Attr(15, 1));
    EXPECT_EQ(Pair(), "REFRESH/FROMPGUP");
    // Twice: back to "[*]", still open with Main titles lit.
    Fresh();
    keys.Ext(kScanDown).Text("hh");
    EXPECT_FALSE(Drive());
    EXPECT_EQ(p->levels.levelSet.str(), "./*---");
    EXPECT_EQ(Row(4, 58, 61), " [*]");
    ExpectSpan(4, 58, 66, kDropLit);
    EXPECT_EQ(A(67, 4), kDropLitHotkey);
    EXPECT_EQ(p->console.stackDepth, 2);
}

TEST_F(Menu, EscapeOnTheBarAfterAToggleLeavesTheRedraw) {
    keys.Ext(kScanDown).Text("t").Key(kEsc).Key(kEsc);
    EXPECT_TRUE(Drive());
    EXPECT_EQ(Pair(), "REFRESH/FROMPGUP");
    EXPECT_EQ(p->levels.levelSet.str(), ".-*---");
    EXPECT_TRUE(ScreenAsBefore());
}

TEST_F(Menu, BackHandsOnThePairUnchanged) {
    keys.Text("nf");  // nothing chosen yet: an empty pair, the menu closes
    EXPECT_TRUE(Drive());
    EXPECT_EQ(Pair(), "/");
    keys.Ext(kScanDown).Text("`f").Key(kEsc);
    EXPECT_TRUE(Drive());
    EXPECT_EQ(p->levels.extraSet.str(), " -");
    EXPECT_EQ(Pair(), "REFRESH/FROMPGUP");
}

TEST_F(Menu, PrintAfterAToggleEndsWithThePrintPair) {
    // Range with Down, toggle, ESC; Print with Down, Print current window.
    keys.Ext(kScanDown).Text("h").Key(kEsc).Ext(kScanLeft).Ext(kScanDown).Key(kEnter).Key(kEsc);
    EXPECT_TRUE(Drive());
    EXPECT_EQ(Pair(), "PRINT/CURRENTWINDOW");
    EXPECT_EQ(p->loop.messageCode, 4);  // the whole index cannot be printed
}

}  // namespace
}  // namespace fehrest
