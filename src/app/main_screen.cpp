// The static main screen. The last cell of row 25 is never written through the
// console, since that would scroll the screen: the bottom row takes its colours
// from FillAttr and its text only up to column 79.
#include "app/main_screen.h"

#include <algorithm>

#include "console/message_line.h"
#include "menu/menu_tree.h"
#include "records/program.h"
#include "text/string_utils.h"

namespace fehrest {

namespace {

constexpr int kMessageRow = 25;  // the message line
constexpr int kLastColumn = 80;

// «═]کلمه جهت جستجو:», right of the search field.
const Str kSearchPrompt = Bytes({0x3A, 0xF8, 0x9B, 0x97, 0xA8, 0x9B, 0x20, 0x96, 0xFA, 0x9B, 0x20,
                                 0xF9, 0xF5, 0xF3, 0xEE, 0x5D, 0xCD});

void WriteAt(Console& c, int x, int y, const Str& text) {
    GotoXY(c, x, y);
    WriteText(c, text);
}

// The scroll track as a one-column frame: arrows at its ends.
Str ScrollBarFrame(const ScreenLayout& l) {
    const std::uint8_t t = l.trackChar;
    return Bytes({t, t, 0x18, t, t, t, 0x19, t});
}

}  // namespace

void DrawMainScreen(Program& p) {
    Console& c = p.console;
    const ScreenLayout& l = p.layout;
    const ScreenColours& col = p.colours;

    SetBack(c, col.screenBack);
    ClearScreen(c);
    DrawFrame(c, 1, l.listTop - 1, kLastColumn, l.searchRow, col.frameFore, col.screenBack,
              kDoubleFrame);

    const int barRow = 1;
    const int barBack = MenuBarBackground(p);
    FillAttr(c, 1, barRow, kLastColumn, barRow, col.frameFore, barBack);
    SetBack(c, barBack);
    WriteAt(c, 2, barRow, RightJustify(Str(" "), 78));
    SetFore(c, col.statusFore);
    WriteAt(c, 2, barRow, p.appTitle);

    SetBack(c, col.screenBack);
    SetFore(c, col.frameFore);
    WriteAt(c, l.searchLeft - 1, l.searchRow,
            Str("[") + Replicate(Str(" "), l.searchLength) + kSearchPrompt);
    SetBack(c, col.searchBack);
    SetFore(c, col.searchFieldFore);
    WriteAt(c, l.searchLeft, l.searchRow, Replicate(Str("-"), l.searchLength));

    SetBack(c, col.partTitleBack);
    SetFore(c, col.messageFore);
    WriteAt(c, 1, kMessageRow, RightJustify(Str(), 79));
    FillAttr(c, 1, kMessageRow, kLastColumn, kMessageRow, col.messageFore, col.messageBack);

    DrawFrame(c, kLastColumn, l.listTop, kLastColumn, l.listTop + l.listRows - 1, col.scrollFore,
              col.scrollBack, ScrollBarFrame(l));

    SetBack(c, col.screenBack);
    SetFore(c, col.menuFore);
    DrawMenuItems(p);
    SaveScreen(c, p.screenImage);
}

}  // namespace fehrest
