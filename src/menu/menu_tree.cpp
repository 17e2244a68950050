// The built-in menu tree and colour schemes as constant tables, and the
// building that turns them into linked boxes and items. Captions are code page
// bytes in visual order; 8B is the kashida that stretches words to a width.
#include "menu/menu_tree.h"

#include <string_view>

#include "records/program.h"

namespace fehrest {
namespace {

// Indexes into kBoxes; kNoBox marks a leaf.
enum BoxId : int { kNoBox = -1, kBarBox, kPrintBox, kPrinterTypeBox, kOutputDeviceBox, kRangeBox };

struct ItemRow {
    std::string_view text;
    std::string_view mark;
    std::uint8_t hotkeyPosition;
    std::string_view hotkeys;
    std::string_view command;
    std::string_view argument;
    int submenu;
    bool keepOpen;
    bool selectable = true;
};

constexpr ItemRow kSeparator{{}, {}, 0, {}, {}, {}, kNoBox, false, false};

constexpr ItemRow kBarItems[] = {
    {"\x9A\xF8\xA4\xA1", "", 4, "Oo", "EXIT", "PROGRAM", kNoBox, false},
    {"\x94\x91\x9D", "", 3, "]}", "", "", kPrintBox, false},
    {"\xF9\xF7\xF5\x90\xA2", "", 5, "Nn", "", "", kRangeBox, false},
};

constexpr ItemRow kPrintItems[] = {
    {"\xFD\xA4\x91\x9B\x20\xF9\xA4\x9B\xF7\x95\x20\x94\x91\x9D", "F7   ", 14, "]}", "PRINT",
     "CURRENTWINDOW", kNoBox, false},
    kSeparator,
    {"   \xA4\xF0\x95\x91\x9D\x20\xE1\xF8\xF7", kPrinterTypePlaceholder, 12, "kK", "", "",
     kPrinterTypeBox, true},
    {"       \xFC\x9B\xF8\xA4\xA1", kOutputDevicePlaceholder, 12, "oO", "", "", kOutputDeviceBox,
     true},
    {"        \x96\x8B\x8B\xAA\x8B\xF0\xA5\x91\x8B\x93", " ", 18, "fF", "OLD", "OLD", kNoBox,
     false},
};

constexpr ItemRow kPrinterTypeItems[] = {
    {"Lq 1060/2050    (COLOR)", " ", 18, "Cc", "PRINTERTYPE", "(COLOR)", kNoBox, false},
    {"Lq 1060/1050    (B/W)  ", " ", 18, "Bb", "PRINTERTYPE", "(B/W)  ", kNoBox, false},
};

constexpr ItemRow kOutputDeviceItems[] = {
    {"Printer      ", " ", 1, "pP", "OUTPUTDEVICE", "(PRINTER)", kNoBox, false},
    {"File         ", " ", 1, "fF", "OUTPUTDEVICE", "(FILE)", kNoBox, false},
};

constexpr ItemRow kRangeItems[] = {
    {"\xFC\xF3\xAC\x90\x20\xF6\xFE\xF8\x91\xF7\xE4", "[*]", 4, "hH", "LEVELSET", "*", kNoBox, true},
    {"\xFC\xE4\xA4\xEA\x20\xF6\xFE\xF8\x91\xF7\xE4", "[*]", 4, "tT", "LEVELSET", "/", kNoBox, true},
    {"\x8F\xA5\x8B\x9B\x20\xF6\xFE\xF8\x91\xF7\xE4", "[*]", 4, "[{", "LEVELSET", ".", kNoBox, true},
    {"\x91\x8B\x8B\x8B\x8B\x8B\xFA\xA8\xA4\xA2\x8D", "[*]", 11, "`", "EXTRASET", "=", kNoBox, true},
    kSeparator,
    {"\x96\x8B\x8B\x8B\x8B\xAA\xF0\xA5\x91\x8B\x93", "   ", 11, "fF", "OLD", "OLD", kNoBox, false},
};

struct BoxRow {
    std::uint8_t row;
    std::uint8_t column;
    bool shadow;
    std::uint8_t width;
    std::uint8_t layout;
    const ItemRow* items;
    int count;
};

template <int N>
constexpr BoxRow Box(std::uint8_t row, std::uint8_t column, bool shadow, std::uint8_t width,
                     std::uint8_t layout, const ItemRow (&items)[N]) {
    return {row, column, shadow, width, layout, items, N};
}

// The bar's shadow, width and item count are never consulted.
constexpr BoxRow kBoxes[] = {
    Box(1, 62, false, 0, kBarLayout, kBarItems),
    Box(4, 50, true, 21, kDropDownLayout, kPrintItems),
    Box(9, 30, true, 26, kDropDownLayout, kPrinterTypeItems),
    Box(9, 30, true, 16, kDropDownLayout, kOutputDeviceItems),
    Box(4, 59, true, 16, kDropDownLayout, kRangeItems),
};

// Field order as ColourScheme declares it: normal background, normal text,
// frame, normal hotkey, highlight hotkey, highlight text, highlight background,
// normal mark, highlight mark, shadow foreground, shadow background.
constexpr ColourScheme kDropDownScheme{5, 11, 7, 14, 14, 15, 1, 15, 15, 7, 0};
constexpr ColourScheme kBarScheme{4, 11, 10, 14, 14, 15, 5, 15, 15, 7, 0};

void AppendItem(MenuBox& box, MenuItem& item) {
    if (box.firstItem == nullptr) {
        box.firstItem = &item;
    } else {
        box.lastItem->next = &item;
        item.previous = box.lastItem;
    }
    box.lastItem = &item;
    if (box.layout == kDropDownLayout) ++box.itemCount;  // left unset on the bar
}

MenuBox* BuildBox(MenuState& menu, int id);

MenuItem& BuildItem(MenuState& menu, const ItemRow& row) {
    MenuItem& item = menu.items.emplace_back();
    item.text = row.text;
    item.mark = row.mark;
    item.selectable = row.selectable;
    item.keepOpen = row.keepOpen;
    item.command = row.command;
    item.argument = row.argument;
    item.hotkeyPosition = row.hotkeyPosition;
    item.hotkeys = row.hotkeys;
    // A box that an item opens is built together with the item.
    if (row.submenu != kNoBox) item.submenu = BuildBox(menu, row.submenu);
    return item;
}

MenuBox* BuildBox(MenuState& menu, int id) {
    const BoxRow& row = kBoxes[id];
    MenuBox& box = menu.boxes.emplace_back();
    box.row = row.row;
    box.column = row.column;
    box.shadow = row.shadow;
    box.width = row.width;
    box.layout = row.layout;
    for (int i = 0; i < row.count; ++i) AppendItem(box, BuildItem(menu, row.items[i]));
    return &box;
}

}  // namespace

void BuildMenus(Program& p) {
    p.menu.colourSchemes[kDropDownLayout] = kDropDownScheme;
    p.menu.colourSchemes[kBarLayout] = kBarScheme;
    p.menu.menuBar = BuildBox(p.menu, kBarBox);
}

int MenuBarBackground(const Program& p) {
    return p.menu.colourSchemes[kBarLayout].normalBackground;
}

}  // namespace fehrest
