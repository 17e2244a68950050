// The menu's records: boxes and their items, the two colour schemes boxes are
// drawn with, and the tree that start-up builds once.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "text/pstring.h"

namespace fehrest {

struct MenuItem;

// Layout values, which are also the index into MenuState::colourSchemes.
inline constexpr std::uint8_t kDropDownLayout = 0;
inline constexpr std::uint8_t kBarLayout = 1;

// One box. A drop-down's frame runs from column-2 to column+width+1 and from
// row-1 to row+itemCount; the bar uses only row, column, layout and the links.
struct MenuBox {
    std::uint8_t row = 0;
    std::uint8_t column = 0;
    bool shadow = false;
    std::uint8_t width = 0;
    std::uint8_t itemCount = 0;
    std::uint8_t layout = kDropDownLayout;
    MenuItem* firstItem = nullptr;
    MenuItem* lastItem = nullptr;  // where building appends
};

// One entry of a box. A separator has selectable false, no hotkeys and
// hotkeyPosition 0. In a drop-down, mark (as shown) plus text fill width-2.
struct MenuItem {
    PStr<30> text;  // caption, code page bytes in visual order
    PStr<30> mark;  // drawn left of the caption; empty draws nothing
    MenuBox* submenu = nullptr;
    MenuItem* next = nullptr;
    MenuItem* previous = nullptr;
    bool selectable = true;
    bool keepOpen = false;
    PStr<20> command;  // empty on items with a submenu
    PStr<20> argument;
    std::uint8_t hotkeyPosition = 0;  // 1-based into text
    PStr<4> hotkeys;                  // compared exactly, both cases listed
};

struct ColourScheme {
    std::uint8_t normalBackground = 0;
    std::uint8_t normalText = 0;
    std::uint8_t frameColour = 0;
    std::uint8_t normalHotkey = 0;
    std::uint8_t highlightHotkey = 0;
    std::uint8_t highlightText = 0;
    std::uint8_t highlightBackground = 0;
    std::uint8_t normalMark = 0;
    std::uint8_t highlightMark = 0;
    std::uint8_t shadowForeground = 0;
    std::uint8_t shadowBackground = 0;
};

// Marks that stand for the current print settings when drawn.
inline constexpr char kPrinterTypePlaceholder[] = "$PRINTERTYPR";
inline constexpr char kOutputDevicePlaceholder[] = "$OUTPUTDEVICE";

// The tree lives as long as the run's state: its boxes and items are owned by
// the two deques (whose elements never move), reached through menuBar.
struct MenuState {
    MenuBox* menuBar = nullptr;
    std::array<ColourScheme, 2> colourSchemes{};
    std::deque<MenuBox> boxes;
    std::deque<MenuItem> items;

    MenuState() = default;
    MenuState(const MenuState&) = delete;  // the links point into the deques
    MenuState& operator=(const MenuState&) = delete;
};

}  // namespace fehrest
