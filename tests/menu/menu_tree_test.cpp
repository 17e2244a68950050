// The built-in menu tree: every box's geometry, every item's caption bytes,
// mark, hotkey, pair and flags, the links and the colour schemes.
#include "menu/menu_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "records/program.h"

namespace fehrest {
namespace {

struct ExpectedItem {
    std::string text;
    std::string mark;
    int hotkeyPosition;
    std::string hotkeys;
    std::string command;
    std::string argument;
    bool keepOpen;
    bool opensBox;
    bool selectable = true;
};

struct ExpectedBox {
    const char* name;
    int row, column;
    bool shadow;
    int width, itemCount, layout;
    std::vector<ExpectedItem> items;
};

const ExpectedItem kSeparatorRow{"", "", 0, "", "", "", false, false, false};

const ExpectedBox kBar{"bar",
                       1,
                       62,
                       false,
                       0,
                       0,
                       1,
                       {{"\x9A\xF8\xA4\xA1", "", 4, "Oo", "EXIT", "PROGRAM", false, false},
                        {"\x94\x91\x9D", "", 3, "]}", "", "", false, true},
                        {"\xF9\xF7\xF5\x90\xA2", "", 5, "Nn", "", "", false, true}}};

const ExpectedBox kPrintBox{
    "Print",
    4,
    50,
    true,
    21,
    5,
    0,
    {{"\xFD\xA4\x91\x9B \xF9\xA4\x9B\xF7\x95 \x94\x91\x9D", "F7   ", 14, "]}", "PRINT",
      "CURRENTWINDOW", false, false},
     kSeparatorRow,
     {"   \xA4\xF0\x95\x91\x9D \xE1\xF8\xF7", "$PRINTERTYPR", 12, "kK", "", "", true, true},
     {"       \xFC\x9B\xF8\xA4\xA1", "$OUTPUTDEVICE", 12, "oO", "", "", true, true},
     {"        \x96\x8B\x8B\xAA\x8B\xF0\xA5\x91\x8B\x93", " ", 18, "fF", "OLD", "OLD", false,
      false}}};

const ExpectedBox kPrinterTypeBox{
    "Printer type",
    9,
    30,
    true,
    26,
    2,
    0,
    {{"Lq 1060/2050    (COLOR)", " ", 18, "Cc", "PRINTERTYPE", "(COLOR)", false, false},
     {"Lq 1060/1050    (B/W)  ", " ", 18, "Bb", "PRINTERTYPE", "(B/W)  ", false, false}}};

const ExpectedBox kOutputDeviceBox{
    "Output device",
    9,
    30,
    true,
    16,
    2,
    0,
    {{"Printer      ", " ", 1, "pP", "OUTPUTDEVICE", "(PRINTER)", false, false},
     {"File         ", " ", 1, "fF", "OUTPUTDEVICE", "(FILE)", false, false}}};

const ExpectedBox kRangeBox{
    "Range",
    4,
    59,
    true,
    16,
    6,
    0,
    {{"\xFC\xF3\xAC\x90 \xF6\xFE\xF8\x91\xF7\xE4", "[*]", 4, "hH", "LEVELSET", "*", true, false},
     {"\xFC\xE4\xA4\xEA \xF6\xFE\xF8\x91\xF7\xE4", "[*]", 4, "tT", "LEVELSET", "/", true, false},
     {"\x8F\xA5\x8B\x9B \xF6\xFE\xF8\x91\xF7\xE4", "[*]", 4, "[{", "LEVELSET", ".", true, false},
     {"\x91\x8B\x8B\x8B\x8B\x8B\xFA\xA8\xA4\xA2\x8D", "[*]", 11, "`", "EXTRASET", "=", true, false},
     kSeparatorRow,
     {"\x96\x8B\x8B\x8B\x8B\xAA\xF0\xA5\x91\x8B\x93", "   ", 11, "fF", "OLD", "OLD", false,
      false}}};

std::vector<MenuItem*> ItemsOf(const MenuBox& box) {
    std::vector<MenuItem*> items;
    for (MenuItem* it = box.firstItem; it != nullptr; it = it->next) items.push_back(it);
    return items;
}

void ExpectBox(const MenuBox& box, const ExpectedBox& want) {
    SCOPED_TRACE(want.name);
    EXPECT_EQ(box.row, want.row);
    EXPECT_EQ(box.column, want.column);
    EXPECT_EQ(box.layout, want.layout);
    if (want.layout == 0) {
        EXPECT_EQ(box.shadow, want.shadow);
        EXPECT_EQ(box.width, want.width);
        EXPECT_EQ(box.itemCount, want.itemCount);
    }
    std::vector<MenuItem*> items = ItemsOf(box);
    ASSERT_EQ(items.size(), want.items.size());
    EXPECT_EQ(box.lastItem, items.back());
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE("item " + std::to_string(i + 1));
        const MenuItem& got = *items[i];
        const ExpectedItem& w = want.items[i];
        EXPECT_EQ(got.previous, i == 0 ? nullptr : items[i - 1]);
        EXPECT_EQ(got.selectable, w.selectable);
        EXPECT_EQ(got.hotkeyPosition, w.hotkeyPosition);
        EXPECT_EQ(got.hotkeys.str(), w.hotkeys);
        EXPECT_EQ(got.submenu != nullptr, w.opensBox);
        if (!w.selectable) continue;
        EXPECT_EQ(got.text.str(), w.text);
        EXPECT_EQ(got.mark.str(), w.mark);
        EXPECT_EQ(got.command.str(), w.command);
        EXPECT_EQ(got.argument.str(), w.argument);
        EXPECT_EQ(got.keepOpen, w.keepOpen);
    }
}

struct MenuTree : ::testing::Test {
    void SetUp() override { BuildMenus(*p); }
    MenuBox& Bar() { return *p->menu.menuBar; }
    MenuBox& Sub(MenuBox& box, int item) { return *ItemsOf(box)[item - 1]->submenu; }
    std::unique_ptr<Program> p = std::make_unique<Program>();
};

TEST_F(MenuTree, EveryBoxAndItemIsBuiltAsListed) {
    ExpectBox(Bar(), kBar);
    MenuBox& print = Sub(Bar(), 2);
    ExpectBox(print, kPrintBox);
    ExpectBox(Sub(print, 3), kPrinterTypeBox);
    ExpectBox(Sub(print, 4), kOutputDeviceBox);
    ExpectBox(Sub(Bar(), 3), kRangeBox);
}

// Every selectable drop-down row fills the interior: the shown mark (a setting
// of seven characters for a placeholder) and the caption make width-2.
TEST_F(MenuTree, DropDownRowsFillTheirBoxWithTheSettingsShown) {
    MenuBox& print = Sub(Bar(), 2);
    for (MenuBox* box : {&print, &Sub(print, 3), &Sub(print, 4), &Sub(Bar(), 3)}) {
        for (MenuItem* it : ItemsOf(*box)) {
            if (!it->selectable) continue;
            int mark = it->mark.str().starts_with("$") ? 7 : it->mark.size();
            EXPECT_EQ(mark + it->text.size(), box->width - 2) << it->text.str();
        }
    }
}

TEST_F(MenuTree, HotkeyPositionsPointIntoTheirCaptions) {
    MenuBox& print = Sub(Bar(), 2);
    for (MenuBox* box : {&Bar(), &print, &Sub(print, 3), &Sub(print, 4), &Sub(Bar(), 3)})
        for (MenuItem* it : ItemsOf(*box))
            if (it->selectable) {
                EXPECT_GE(it->hotkeyPosition, 1);
                EXPECT_LE(it->hotkeyPosition, it->text.size());
                EXPECT_NE(it->text.at1(it->hotkeyPosition), ' ');
            }
    // The two Latin captions choose by the letter under the highlight.
    EXPECT_EQ(ItemsOf(Sub(print, 3))[0]->text.at1(18), 'C');
    EXPECT_EQ(ItemsOf(Sub(print, 3))[1]->text.at1(18), 'B');
}

TEST_F(MenuTree, ColourSchemesForDropDownsAndTheBar) {
    const ColourScheme& d = p->menu.colourSchemes[0];
    const ColourScheme& b = p->menu.colourSchemes[1];
    const std::vector<int> dropDown{d.normalBackground,    d.normalText,      d.frameColour,
                                    d.normalHotkey,        d.highlightHotkey, d.highlightText,
                                    d.highlightBackground, d.normalMark,      d.highlightMark,
                                    d.shadowForeground,    d.shadowBackground};
    const std::vector<int> bar{b.normalBackground,    b.normalText,      b.frameColour,
                               b.normalHotkey,        b.highlightHotkey, b.highlightText,
                               b.highlightBackground, b.normalMark,      b.highlightMark,
                               b.shadowForeground,    b.shadowBackground};
    EXPECT_EQ(dropDown, (std::vector<int>{5, 11, 7, 14, 14, 15, 1, 15, 15, 7, 0}));
    EXPECT_EQ(bar, (std::vector<int>{4, 11, 10, 14, 14, 15, 5, 15, 15, 7, 0}));
    EXPECT_EQ(MenuBarBackground(*p), 4);
}

}  // namespace
}  // namespace fehrest
