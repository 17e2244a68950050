// The built-in menu tree as the reader sees it: each box drawn open over a
// plain screen and compared with menu_screens.golden (the cells that differ
// from the screen without the menu, as glyphs and as attributes), and what
// every box must keep whatever its captions say: hotkeys unique within a box,
// every caption within its box and every box on the screen.
//
// A change meant to alter the menu makes a new golden file with
//   FEHREST_GOLDEN_WRITE=1 ctest --preset release -R MenuTree
#include "menu/menu_tree.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "menu/menu_driver.h"
#include "platform/headless_backend.h"
#include "platform/screen_glyphs.h"
#include "records/program.h"
#include "support/golden.h"

namespace fehrest {
namespace {

std::vector<MenuItem*> ItemsOf(const MenuBox& box) {
    std::vector<MenuItem*> items;
    for (MenuItem* it = box.firstItem; it != nullptr; it = it->next) items.push_back(it);
    return items;
}

// Every box of the tree, the bar first.
std::vector<const MenuBox*> BoxesOf(const MenuBox& bar) {
    std::vector<const MenuBox*> boxes{&bar};
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (MenuItem* it : ItemsOf(*boxes[i]))
            if (it->submenu != nullptr) boxes.push_back(it->submenu);
    return boxes;
}

std::string Utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | c >> 6);
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | c >> 12);
        s += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

// The rows of the screen that differ from `under`: each as its glyphs, then
// as one hexadecimal attribute byte per cell.
std::string RowsThatDiffer(const ScreenSnapshot& screen, const ScreenSnapshot& under) {
    std::string text;
    for (int y = 1; y <= kScreenRows; ++y) {
        const int from = CellOffset(1, y), to = CellOffset(1, y + 1);
        if (std::equal(screen.begin() + from, screen.begin() + to, under.begin() + from)) continue;
        char label[8];
        std::snprintf(label, sizeof label, "%2d ", y);
        std::string glyphs = label, attrs = "   ";
        for (int x = 1; x <= kScreenColumns; ++x) {
            glyphs += Utf8(ScreenGlyph[screen[CellOffset(x, y)]]);
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", screen[CellOffset(x, y) + 1]);
            attrs += hex;
        }
        text += glyphs + "\n" + attrs + "\n";
    }
    return text;
}

struct MenuTree : ::testing::Test {
    void SetUp() override {
        p->console.backend = &keys;
        BuildMenus(*p);
        // A plain screen under the menu: dots in grey on black.
        for (int y = 1; y <= kScreenRows; ++y)
            for (int x = 1; x <= kScreenColumns; ++x) {
                p->console.cells[CellOffset(x, y)] = '.';
                p->console.cells[CellOffset(x, y) + 1] = Attr(7, 0);
            }
        DrawMenuItems(*p);
    }
    // The screen with the menu opened from the bar and the script's keys
    // typed, as it stands when the menu waits for the next key.
    std::string Drawn(void (*script)(HeadlessBackend&)) {
        p = std::make_unique<Program>();
        keys.script.clear();
        SetUp();
        const ScreenSnapshot under = p->console.cells;
        script(keys);
        try {
            RunMenu(*p);
            ADD_FAILURE() << "the menu closed";
        } catch (const ScriptEnded&) {
        }
        return RowsThatDiffer(p->console.cells, under);
    }
    const MenuBox& Bar() const { return *p->menu.menuBar; }

    std::unique_ptr<Program> p = std::make_unique<Program>();
    HeadlessBackend keys;
};

TEST_F(MenuTree, EachBoxIsDrawnAsBefore) {
    // The keys that open each box from the bar, which opens on Range.
    const struct {
        const char* name;
        void (*script)(HeadlessBackend&);
    } visits[] = {
        {"the bar", [](HeadlessBackend&) {}},
        {"Range", [](HeadlessBackend& k) { k.Ext(kScanDown); }},
        {"Range, sub titles off", [](HeadlessBackend& k) { k.Text("nt"); }},
        {"Print", [](HeadlessBackend& k) { k.Text("]"); }},
        {"Printer type", [](HeadlessBackend& k) { k.Text("]k"); }},
        {"Output device", [](HeadlessBackend& k) { k.Text("]o"); }},
    };
    std::string made;
    for (const auto& visit : visits)
        made += std::string("== ") + visit.name + "\n" + Drawn(visit.script);
    test::ExpectGolden(made, "tests/menu/menu_screens.golden");
}

TEST_F(MenuTree, HotkeysAreUniqueWithinEachBox) {
    for (const MenuBox* box : BoxesOf(Bar())) {
        std::multiset<char> keys;
        for (MenuItem* it : ItemsOf(*box))
            for (char k : it->hotkeys.str()) keys.insert(k);
        for (char k : keys)
            EXPECT_EQ(keys.count(k), 1u) << "hotkey " << k << " in the box at row " << int(box->row)
                                         << ", column " << int(box->column);
    }
}

TEST_F(MenuTree, HotkeysStandInTheirCaptions) {
    for (const MenuBox* box : BoxesOf(Bar()))
        for (MenuItem* it : ItemsOf(*box)) {
            if (!it->selectable) {
                EXPECT_TRUE(it->hotkeys.empty());
                continue;
            }
            EXPECT_FALSE(it->hotkeys.empty()) << it->text.str();
            EXPECT_GE(it->hotkeyPosition, 1) << it->text.str();
            EXPECT_LE(it->hotkeyPosition, it->text.size()) << it->text.str();
            if (it->hotkeyPosition >= 1 && it->hotkeyPosition <= it->text.size()) {
                EXPECT_NE(it->text.at1(it->hotkeyPosition), ' ') << it->text.str();
            }
        }
}

// A drop-down row is the shown mark (a setting of seven characters for a
// placeholder) and the caption, filling the box's interior exactly; the frame
// and the shadow stay on the screen above the message line; the bar's items
// end within the row.
TEST_F(MenuTree, EveryCaptionFitsItsBoxAndEveryBoxTheScreen) {
    for (const MenuBox* box : BoxesOf(Bar())) {
        std::vector<MenuItem*> items = ItemsOf(*box);
        if (box == &Bar()) {
            int x = box->column;
            for (MenuItem* it : items) x += it->text.size() + 2;
            EXPECT_LE(x - 2, kScreenColumns);
            continue;
        }
        EXPECT_EQ(static_cast<int>(items.size()), box->itemCount);
        for (MenuItem* it : items) {
            if (!it->selectable) continue;
            const int mark = it->mark.str().starts_with("$") ? 7 : it->mark.size();
            EXPECT_EQ(mark + it->text.size(), box->width - 2) << it->text.str();
        }
        const int shadow = box->shadow ? 2 : 0;
        EXPECT_GE(box->column - 2, 1);
        EXPECT_LE(box->column + box->width + 1 + shadow, kScreenColumns);
        EXPECT_GE(box->row - 1, 2);
        EXPECT_LE(box->row + box->itemCount + (box->shadow ? 1 : 0), kScreenRows - 1);
    }
}

}  // namespace
}  // namespace fehrest
