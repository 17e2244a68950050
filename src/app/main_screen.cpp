// The static main screen and the message line. The last cell of row 25 is never
// written through the console, since that would scroll the screen: the bottom
// row takes its colours from FillAttr and its text only up to column 79.
#include "app/main_screen.h"

#include <algorithm>

#include "app/program.h"
#include "menu/menu_tree.h"
#include "persian/text_order.h"
#include "text/string_utils.h"

namespace fehrest {

// F3:«جستجویکلی» S/F6:«تغییرپنجره» F10:«بستنپنجره»
const Str kStatusText =
    Bytes({0x46, 0x33, 0x3A, 0xFC, 0xF3, 0xEE, 0xFD, 0xF8, 0x9B, 0x97, 0xA8, 0x9B, 0x20, 0x53,
           0x2F, 0x46, 0x36, 0x3A, 0xF9, 0xA4, 0x9B, 0xF7, 0x95, 0xA4, 0xFE, 0xFE, 0xE7, 0x97,
           0x20, 0x46, 0x31, 0x30, 0x3A, 0xF9, 0xA4, 0x9B, 0xF7, 0x95, 0xF6, 0x97, 0xA8, 0x93});

namespace {

constexpr int kMessageRow = 25;
constexpr int kLastColumn = 80;
constexpr int kMessageWidth = 78;  // columns 2..79

// «═]کلمه جهت جستجو:», right of the search field.
const Str kSearchPrompt = Bytes({0x3A, 0xF8, 0x9B, 0x97, 0xA8, 0x9B, 0x20, 0x96, 0xFA, 0x9B, 0x20,
                                 0xF9, 0xF5, 0xF3, 0xEE, 0x5D, 0xCD});

// The messages by code; code 5 has the count between its two pieces.
const Str kMessages[] = {
    Str(),
    // «عبارت مورد نظر یافت نشد.»
    Bytes({0x2E, 0xA2, 0xAA, 0xF7, 0x20, 0x96, 0xEA, 0x91, 0xFE, 0x20, 0xA4, 0xE0,
           0xF7, 0x20, 0xA2, 0xA4, 0xF8, 0xF5, 0x20, 0x96, 0xA4, 0x91, 0x93, 0xE4}),
    // «سیستم در حال جستجو. لطفا صبر کنید...»
    Bytes({0x2E, 0x2E, 0x2E, 0xA2, 0xFE, 0xF7, 0xEE, 0x20, 0xA4, 0x93, 0xAC, 0x20,
           0x91, 0xEA, 0xAF, 0xF3, 0x20, 0x2E, 0xF8, 0x9B, 0x97, 0xA8, 0x9B, 0x20,
           0xF1, 0x91, 0x9F, 0x20, 0xA4, 0xA2, 0x20, 0xF4, 0x97, 0xA8, 0xFE, 0xA8}),
    // «جستجوی جزئی میسر نیست.»
    Bytes({0x2E, 0x96, 0xA8, 0xFE, 0xF7, 0x20, 0xA4, 0xA8, 0xFE, 0xF5, 0x20,
           0xFC, 0x8E, 0xA5, 0x9B, 0x20, 0xFD, 0xF8, 0x9B, 0x97, 0xA8, 0x9B}),
    // «چاپ اطلاعات در پنجره فعلی ممکن نیست.»
    Bytes({0x2E, 0x96, 0xA8, 0xFE, 0xF7, 0x20, 0xF6, 0xEE, 0xF5, 0xF5, 0x20, 0xFC,
           0xF3, 0xE3, 0xEA, 0x20, 0xF9, 0xA4, 0x9B, 0xF7, 0x95, 0x20, 0xA4, 0xA2,
           0x20, 0x96, 0x91, 0xE4, 0xF2, 0xAF, 0x90, 0x20, 0x94, 0x91, 0x9D}),
    Str(),  // code 5: built below
    // «انصراف (ب / خ)؟»
    Bytes({0x8C, 0x20, 0x28, 0x20, 0xA0, 0x20, 0x2F, 0x20, 0x92, 0x20, 0x29, 0x20, 0xE9, 0x90, 0xA4,
           0xAC, 0xF7, 0x90}),
};
// «تعداد جستجو ها بیش از ۵ مورد است.», around the count.
const Str kTooManyBefore = Bytes({0x2E, 0x96, 0xA8, 0x90, 0x20, 0xA2, 0xA4, 0xF8, 0xF5, 0x20});
const Str kTooManyAfter = Bytes({0x20, 0xA5, 0x90, 0x20, 0xA9, 0xFE, 0x93, 0x20, 0x91, 0xFB, 0x20,
                                 0xF8, 0x9B, 0x97, 0xA8, 0x9B, 0x20, 0xA2, 0x90, 0xA2, 0xE3, 0x97});
constexpr int kMaxSearchWindows = 5;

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

Str MessageText(std::uint8_t code) {
    if (code == kTooManySearches)
        return kTooManyBefore + PersianNumber(kMaxSearchWindows) + kTooManyAfter;
    if (code < std::size(kMessages)) return kMessages[code];
    return Str("Error in program...(invalid msg-code)...");
}

void ShowMessage(Program& p, const Str& status, std::uint8_t code) {
    Console& c = p.console;
    const ScreenColours& col = p.colours;
    SetBack(c, col.messageBack);
    // Shown twice for every key: the blank line is made once.
    static const Str kBlankLine = Replicate(Str(" "), kMessageWidth);
    WriteAt(c, 2, kMessageRow, kBlankLine);
    SetFore(c, col.statusFore);
    // Cut at column 79: writing column 80 of the last row would scroll.
    GotoXY(c, 2, kMessageRow);
    WriteBytes(c, status.data(), std::min<int>(status.length, kMessageWidth));
    SetFore(c, col.messageFore);
    if (code == 0) return;  // no message, the common case
    Str message = MessageText(code);
    if (!message.empty()) WriteAt(c, kLastColumn - message.length, kMessageRow, message);
}

}  // namespace fehrest
