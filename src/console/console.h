// The text console: the program's own 80 x 25 cell buffer in the 4,000-byte PC
// layout (character byte, attribute byte = background * 16 + foreground), a
// cursor, the current colours, and the screen primitives drawn on it: fills,
// frames, the screen stack and the cursor shape. A backend shows the buffer;
// nothing here knows a terminal exists.
//
// Coordinates are (column, row), both from 1; rectangles are inclusive.
#pragma once

#include <array>
#include <cstdint>

#include "platform/backend.h"
#include "text/pstring.h"

namespace fehrest {

using ScreenSnapshot = std::array<std::uint8_t, kScreenBytes>;

// One element of the screen stack, a heap block owned by the stack.
struct SavedScreen {
    ScreenSnapshot image;
    SavedScreen* below = nullptr;
};

struct Console {
    ScreenSnapshot cells{};  // every character a blank (0) in black before the first clear
    int cursorX = 1, cursorY = 1;
    std::uint8_t fore = 7, back = 0;
    // The cursor shape as the video BIOS takes it; first line 0xFF hides it.
    std::uint8_t cursorStart = 6, cursorEnd = 7;
    SavedScreen* stackTop = nullptr;
    int stackDepth = 0;
    long bells = 0;
    Backend* backend = &TheNullBackend();

    Console() = default;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;
    ~Console();
};

// Cell access.
inline int CellOffset(int x, int y) {
    return (y - 1) * 160 + (x - 1) * 2;
}
inline std::uint8_t CharAt(const Console& c, int x, int y) {
    return c.cells[CellOffset(x, y)];
}
inline std::uint8_t AttrAt(const Console& c, int x, int y) {
    return c.cells[CellOffset(x, y) + 1];
}
inline std::uint8_t Attr(int fore, int back) {
    return static_cast<std::uint8_t>((back & 7) * 16 + (fore & 15));
}
inline bool CursorVisible(const Console& c) {
    return (c.cursorStart & 0x20) == 0;
}
// What the backend shows of the console.
inline ScreenView ViewOf(const Console& c) {
    return ScreenView{c.cells.data(), c.cursorY - 1, c.cursorX - 1, CursorVisible(c)};
}

// Stores n cells from n bytes (no cells among them), all in one attribute,
// each byte `from` as `to` (the same byte twice: none replaced). Every line
// of every redraw is written this way, sixteen cells a step.
void StoreCells(std::uint8_t* cell, const std::uint8_t* bytes, int n, std::uint8_t attr,
                std::uint8_t from = 0, std::uint8_t to = 0);

// Console operations. The cursor and colour setters are inline: every line
// of every redraw sets them.
inline void GotoXY(Console& c, int x, int y) {  // off the screen: the cursor stays
    if (x < 1 || x > kScreenColumns || y < 1 || y > kScreenRows) return;
    c.cursorX = x;
    c.cursorY = y;
}
inline void SetFore(Console& c, int colour) {  // 0..15
    c.fore = static_cast<std::uint8_t>(colour & 15);
}
inline void SetBack(Console& c, int colour) {  // low three bits count
    c.back = static_cast<std::uint8_t>(colour & 7);
}
void ClearScreen(Console& c);
void WriteChar(Console& c, std::uint8_t b);  // 07 bell, 08 back, 0D, 0A; wrap and scroll
// The bytes WriteChar acts on rather than shows.
inline bool IsControlByte(std::uint8_t b) {
    constexpr std::uint32_t kControls = 1u << 0x07 | 1u << 0x08 | 1u << 0x0D | 1u << 0x0A;
    return b < 32 && (kControls >> b & 1u) != 0;
}
void WriteText(Console& c, const Str& s);
void WriteBytes(Console& c, const std::uint8_t* data, int n);
void WriteLineEnd(Console& c);  // 0D 0A
void Bell(Console& c);
void SetCursorShape(Console& c, std::uint8_t start, std::uint8_t end);

// The system's own primitives.
void FillAttr(Console& c, int x1, int y1, int x2, int y2, int fore, int back);
void DrawFrame(Console& c, int x1, int y1, int x2, int y2, int fore, int back, const Str& frame);
void PushScreen(Console& c);  // allocation failure: fatal 203
void PopScreen(Console& c);   // empty stack: nothing
void SaveScreen(const Console& c, ScreenSnapshot& into);
void RestoreScreen(Console& c, const ScreenSnapshot& from);
void HideCursor(Console& c);
void ShowCursor(Console& c);

// The frame strings the program draws with.
extern const Str kDoubleFrame;     // C9 CD BB BA BC CD C8 BA
extern const Str kSeparatorFrame;  // C7 C4 B6 B6 B6 C4 C7 C7

}  // namespace fehrest
