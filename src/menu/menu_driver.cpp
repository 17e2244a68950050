// Drawing menu items and boxes, and the key loop of one open box. The bar moves
// with Left and Right, a drop-down with Up and Down over its separators; both
// wrap around through their home and end items. A submenu is one more level of
// RunMenu, and how it ended decides whether its parent closes too.
#include "menu/menu_driver.h"

#include "console/console.h"
#include "console/keyboard.h"
#include "console/message_line.h"
#include "menu/commands.h"
#include "menu/menu_tree.h"
#include "records/program.h"

namespace fehrest {
namespace {

// Every layout other than the bar's uses the drop-down scheme, so a new layout value needs no
// entry of its own in colourSchemes.
const ColourScheme& SchemeOf(const Program& p, const MenuBox& box) {
    return p.menu.colourSchemes[box.layout == kBarLayout ? kBarLayout : kDropDownLayout];
}

bool IsBar(const MenuBox& box) {
    return box.layout == kBarLayout;
}

// The mark as drawn: the two placeholders show the current print settings.
Str ShownMark(const Program& p, const MenuItem& item) {
    // The placeholders are looked up at each drawing, so a print setting changed by
    // DispatchMenuCommand appears the next time its item is drawn. The returned length also
    // decides where DrawMenuItem puts the text.
    if (item.mark == PStr<30>(kPrinterTypePlaceholder)) return p.print.printerType;
    if (item.mark == PStr<30>(kOutputDevicePlaceholder)) return p.print.outputDevice;
    return item.mark;
}

void DrawSeparator(Program& p, const MenuBox& box, int y) {
    const ColourScheme& scheme = SchemeOf(p, box);
    // Top and bottom are the same row, and the columns are those of the box's frame, so the line's
    // two ends replace the side borders on that row.
    DrawFrame(p.console, box.column - 2, y, box.column + box.width + 1, y, scheme.frameColour,
              scheme.normalBackground, kSeparatorFrame);
}

void WriteBlank(Console& c) {
    WriteChar(c, ' ');
}

// Bytes are compared exactly; an item that should answer to both cases of a letter must list both.
bool HasHotkey(const MenuItem& item, std::uint8_t key) {
    for (int i = 0; i < item.hotkeys.size(); ++i)
        if (item.hotkeys[i] == key) return true;
    return false;
}

// An open box and where its highlight stands: x and y are always the anchor
// column and the row of the current item.
struct OpenBox {
    MenuBox& box;
    bool bar = false;
    MenuItem* current = nullptr;
    int x = 0, y = 0;
    MenuItem* home = nullptr;
    int homeX = 0, homeY = 0;
    MenuItem* end = nullptr;
    int endX = 0, endY = 0;
    bool closing = false;
    MenuEnd how = MenuEnd::kEscaped;
};

// Computes the starting highlight and both wrap-around targets once. The box must hold at least
// one item, since current is dereferenced without a null test from the first drawing on.
OpenBox OpenBoxState(MenuBox& box) {
    OpenBox o{.box = box, .bar = IsBar(box)};
    o.homeX = o.endX = box.column;
    o.homeY = o.endY = box.row;
    if (o.bar) {
        // The rightmost item is home, where the bar draws it; the leftmost, at
        // the anchor, is the end.
        o.home = box.lastItem;
        o.end = box.firstItem;
        // Adds up text, mark and two blanks for each item before the last: column 5 with unmarked
        // texts of 4 and 6 bytes ahead of it gives 5 + 6 + 8 = 19.
        for (MenuItem* it = box.firstItem; it != box.lastItem; it = it->next)
            o.homeX += it->text.size() + it->mark.size() + 2;
    } else {
        o.home = box.firstItem;
        o.end = box.lastItem;
        // Separators take a row too, so itemCount must include them: row 3 with five items ends on
        // row 7.
        o.endY = box.row + box.itemCount - 1;
    }
    o.current = o.home;
    o.x = o.homeX;
    o.y = o.homeY;
    return o;
}

// The shadow is the frame's rectangle moved two columns right and one row down. It goes first
// because it overlaps the frame's right and bottom edges, which the frame then draws over it.
void DrawFrameAndShadow(Program& p, const MenuBox& box) {
    const ColourScheme& scheme = SchemeOf(p, box);
    if (box.shadow)
        FillAttr(p.console, box.column, box.row, box.column + box.width + 3,
                 box.row + box.itemCount + 1, scheme.shadowForeground, scheme.shadowBackground);
    DrawFrame(p.console, box.column - 2, box.row - 1, box.column + box.width + 1,
              box.row + box.itemCount, scheme.frameColour, scheme.normalBackground, kDoubleFrame);
}

void MoveTo(Program& p, OpenBox& o, MenuItem* item, int x, int y) {
    // The old item has to be redrawn before current, x and y change, because they are the only
    // record of where the highlight stands.
    DrawMenuItemNormal(p, o.box, *o.current, o.x, o.y);
    o.current = item;
    o.x = x;
    o.y = y;
    DrawMenuItemHighlighted(p, o.box, *o.current, o.x, o.y);
}

// Right on the bar, Down in a drop-down; without a next item the key turns
// into the one that wraps around.
std::uint8_t StepForward(Program& p, OpenBox& o) {
    MenuItem* from = o.current;
    if (from->next == nullptr) return o.bar ? kScanEnd : kScanHome;
    MenuItem* to = from->next;
    int rows = 1;
    // Passes over a single separator: from row 5 with a separator on row 6, the highlight lands on
    // row 7. Separators therefore must not be adjacent, nor stand first or last in a box.
    if (!o.bar && !to->selectable && to->next != nullptr) {
        to = to->next;
        ++rows;
    }
    if (o.bar)
        MoveTo(p, o, to, o.x + from->text.size() + 2, o.y);
    else
        MoveTo(p, o, to, o.x, o.y + rows);
    // Zero tells HandleExtendedKey that the move is done; a Home or End code makes it carry on
    // with the jump.
    return 0;
}

// Left on the bar, Up in a drop-down.
std::uint8_t StepBack(Program& p, OpenBox& o) {
    MenuItem* from = o.current;
    if (from->previous == nullptr) return o.bar ? kScanHome : kScanEnd;
    MenuItem* to = from->previous;
    int rows = 1;
    if (!o.bar && !to->selectable && to->previous != nullptr) {
        to = to->previous;
        ++rows;
    }
    if (o.bar)
        MoveTo(p, o, to, o.x - (to->text.size() + 2), o.y);
    else
        MoveTo(p, o, to, o.x, o.y - rows);
    return 0;
}

// The tests run in sequence on a key that the steps may rewrite, so the Home and End tests must
// stay last to catch a wrap-around.
void HandleExtendedKey(Program& p, OpenBox& o, std::uint8_t key) {
    if (key == (o.bar ? kScanRight : kScanDown)) key = StepForward(p, o);
    if (key == (o.bar ? kScanLeft : kScanUp)) key = StepBack(p, o);
    // The submenu's result is not used here, so the bar stays open however the submenu ended.
    if (o.bar && key == kScanDown && o.current->submenu != nullptr) RunMenu(p, *o.current->submenu);
    if (key == kScanHome) MoveTo(p, o, o.home, o.homeX, o.homeY);
    if (key == kScanEnd) MoveTo(p, o, o.end, o.endX, o.endY);
}

// Highlights the first item whose hotkeys hold the key; true when one does.
bool SelectByHotkey(Program& p, OpenBox& o, std::uint8_t key) {
    int x = o.box.column, y = o.box.row;
    // If two items share a hotkey, the earlier one wins.
    for (MenuItem* it = o.box.firstItem; it != nullptr; it = it->next) {
        if (HasHotkey(*it, key)) {
            MoveTo(p, o, it, x, y);
            return true;
        }
        if (o.bar)
            x += it->text.size() + 2;
        else
            ++y;
    }
    return false;
}

// Only marks the box as closing; it stays on the screen until RunMenu's loop ends and pops the
// saved screen.
void Close(Program& p, OpenBox& o, MenuEnd how) {
    o.closing = true;
    o.how = how;
    DrawMenuItemNormal(p, o.box, *o.current, o.x, o.y);
}

void ChooseLeaf(Program& p, OpenBox& o) {
    MenuItem& item = *o.current;
    // "OLD" keeps the value already in the loop state, so an item can replace just one half of the
    // pair.
    if (!(item.command == Str("OLD"))) p.loop.menuCommand = item.command;
    if (!(item.argument == Str("OLD"))) p.loop.menuArgument = item.argument;
    if (!item.keepOpen) Close(p, o, MenuEnd::kChosen);
    // Runs while the box is still displayed, and the pop that follows puts the earlier screen
    // back; this is why commands ask for a redraw through the pair. The item is passed so that a
    // level toggle can update its mark.
    DispatchMenuCommand(p, &item);
}

void HandleOrdinaryKey(Program& p, OpenBox& o, std::uint8_t key) {
    // A hotkey moves the highlight first and then counts as Enter, so the code below acts on the
    // item just selected.
    if (SelectByHotkey(p, o, key)) key = kKeyEnter;
    if (key == kKeyEnter && o.current->submenu != nullptr) {
        MenuEnd sub = RunMenu(p, *o.current->submenu);
        // Without keepOpen this box closes however the submenu ended; with it, only when the
        // submenu was escaped. Turning the key into Escape makes the last test close the box and
        // report kEscaped to its own caller.
        if (!o.current->keepOpen || sub == MenuEnd::kEscaped) key = kKeyEscape;
    } else if (key == kKeyEnter) {
        ChooseLeaf(p, o);
    }
    if (key == kKeyEscape) Close(p, o, MenuEnd::kEscaped);
}

}  // namespace

// The mark is written in the background already current, so callers must set that first, as the
// two wrappers below do. With x = 10 and mark "[*]", the mark fills columns 10 to 12 and the text
// starts at 15.
void DrawMenuItem(Program& p, const MenuBox& box, const MenuItem& item, int x, int y,
                  int background, int textColour, int hotkeyColour, int markColour) {
    Console& c = p.console;
    if (!item.selectable) {
        DrawSeparator(p, box, y);
        return;
    }
    Str mark = ShownMark(p, item);
    if (!mark.empty()) {
        GotoXY(c, x - 1, y);
        SetFore(c, markColour);
        WriteBlank(c);
        WriteText(c, mark);
        WriteBlank(c);
    }
    SetBack(c, background);
    SetFore(c, textColour);
    GotoXY(c, x + mark.size() + 1, y);
    WriteBlank(c);
    WriteText(c, item.text);
    WriteBlank(c);
    // The position counts from 1; zero or a value past the text leaves no letter picked out. With
    // x = 10, a three-byte mark and position 2, the letter is rewritten at column 16.
    if (item.hotkeyPosition >= 1 && item.hotkeyPosition <= item.text.size()) {
        SetFore(c, hotkeyColour);
        GotoXY(c, x + mark.size() + 1 + item.hotkeyPosition, y);
        WriteChar(c, item.text.at1(item.hotkeyPosition));
    }
}

void DrawMenuItemNormal(Program& p, const MenuBox& box, const MenuItem& item, int x, int y) {
    const ColourScheme& s = SchemeOf(p, box);
    SetBack(p.console, s.normalBackground);
    DrawMenuItem(p, box, item, x, y, s.normalBackground, s.normalText, s.normalHotkey,
                 s.normalMark);
}

void DrawMenuItemHighlighted(Program& p, const MenuBox& box, const MenuItem& item, int x, int y) {
    const ColourScheme& s = SchemeOf(p, box);
    SetBack(p.console, s.highlightBackground);
    DrawMenuItem(p, box, item, x, y, s.highlightBackground, s.highlightText, s.highlightHotkey,
                 s.highlightMark);
}

void DrawMenuItems(Program& p, const MenuBox& box) {
    SetBack(p.console, SchemeOf(p, box).normalBackground);
    int x = box.column, y = box.row;
    for (const MenuItem* it = box.firstItem; it != nullptr; it = it->next) {
        DrawMenuItemNormal(p, box, *it, x, y);
        if (IsBar(box))
            x += it->text.size() + it->mark.size() + 2;
        else
            ++y;
    }
}

void DrawMenuItems(Program& p) {
    if (p.menu.menuBar != nullptr) DrawMenuItems(p, *p.menu.menuBar);
}

// Each open level holds one saved screen, so the push and pop must stay paired on every way out.
MenuEnd RunMenu(Program& p, MenuBox& box) {
    PushScreen(p.console);
    SetBack(p.console, SchemeOf(p, box).normalBackground);
    OpenBox o = OpenBoxState(box);
    if (!o.bar) DrawFrameAndShadow(p, box);
    DrawMenuItems(p, box);
    while (!o.closing) {
        // Repeated before each key so that a mark changed by the last command shows while the box
        // stays open. ShowMessage then leaves its own colours current, so later drawing must set
        // colours again.
        DrawMenuItemHighlighted(p, box, *o.current, o.x, o.y);
        ShowMessage(p.console, p.colours, Str(), 0);
        GetKey(p.console, p.keyboard);
        if (p.keyboard.KeyExtended)
            HandleExtendedKey(p, o, p.keyboard.KeyCode);
        else
            HandleOrdinaryKey(p, o, p.keyboard.KeyCode);
    }
    PopScreen(p.console);
    return o.how;
}

void RunMenu(Program& p) {
    if (p.menu.menuBar != nullptr) RunMenu(p, *p.menu.menuBar);
}

}  // namespace fehrest
