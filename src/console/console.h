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

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4000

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
inline int CellOffset(int x, int y) { return (y - 1) * 160 + (x - 1) * 2; }
inline std::uint8_t CharAt(const Console& c, int x, int y) { return c.cells[CellOffset(x, y)]; }
inline std::uint8_t AttrAt(const Console& c, int x, int y) { return c.cells[CellOffset(x, y) + 1]; }
inline std::uint8_t Attr(int fore, int back) { return static_cast<std::uint8_t>((back & 7) * 16 + (fore & 15)); }
bool CursorVisible(const Console& c);

// Console operations.
void GotoXY(Console& c, int x, int y);  // off the screen: the cursor stays
void SetFore(Console& c, int colour);   // 0..15
void SetBack(Console& c, int colour);   // low three bits count
void ClearScreen(Console& c);
void WriteChar(Console& c, std::uint8_t b);  // 07 bell, 08 back, 0D, 0A; wrap and scroll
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
