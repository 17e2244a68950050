// The console model's operations and the screen primitives over the cell buffer.
#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/fatal.h"

namespace fehrest {

const Str kDoubleFrame = Bytes({0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA});
const Str kSeparatorFrame = Bytes({0xC7, 0xC4, 0xB6, 0xB6, 0xB6, 0xC4, 0xC7, 0xC7});

Console::~Console() {
    while (stackTop != nullptr) {
        SavedScreen* below = stackTop->below;
        delete stackTop;
        stackTop = below;
    }
}

bool CursorVisible(const Console& c) {
    return (c.cursorStart & 0x20) == 0;
}

void GotoXY(Console& c, int x, int y) {
    if (x < 1 || x > kScreenColumns || y < 1 || y > kScreenRows) return;
    c.cursorX = x;
    c.cursorY = y;
}

void SetFore(Console& c, int colour) {
    c.fore = static_cast<std::uint8_t>(colour & 15);
}
void SetBack(Console& c, int colour) {
    c.back = static_cast<std::uint8_t>(colour & 7);
}

static void FillRowBlank(Console& c, int y) {
    std::uint8_t a = Attr(c.fore, c.back);
    for (int x = 1; x <= kScreenColumns; ++x) {
        c.cells[CellOffset(x, y)] = 0x20;
        c.cells[CellOffset(x, y) + 1] = a;
    }
}

void ClearScreen(Console& c) {
    for (int y = 1; y <= kScreenRows; ++y) FillRowBlank(c, y);
    c.cursorX = 1;
    c.cursorY = 1;
}

static void LineFeed(Console& c) {
    if (c.cursorY < kScreenRows) {
        ++c.cursorY;
        return;
    }
    std::memmove(c.cells.data(), c.cells.data() + 160, kScreenBytes - 160);
    FillRowBlank(c, kScreenRows);
}

void WriteChar(Console& c, std::uint8_t b) {
    switch (b) {
        case 0x07:
            Bell(c);
            return;
        case 0x08:
            if (c.cursorX > 1) --c.cursorX;
            return;
        case 0x0D:
            c.cursorX = 1;
            return;
        case 0x0A:
            LineFeed(c);
            return;
        default:
            break;
    }
    int off = CellOffset(c.cursorX, c.cursorY);
    c.cells[off] = b;
    c.cells[off + 1] = Attr(c.fore, c.back);
    if (++c.cursorX > kScreenColumns) {
        c.cursorX = 1;
        LineFeed(c);
    }
}

// The bytes WriteChar acts on rather than shows: bell, back, CR, LF.
static bool IsControl(std::uint8_t b) {
    constexpr std::uint32_t kControls = 1u << 0x07 | 1u << 0x08 | 1u << 0x0D | 1u << 0x0A;
    return b < 32 && (kControls >> b & 1u) != 0;
}

// Texts are written a line at a time on every redraw: a run of plain bytes
// that stays within the row is stored directly, and the byte that ends it
// goes through WriteChar, which knows the controls, the wrap and the scroll.
// Nothing there changes the colours, so the attribute holds for the whole text.
void WriteBytes(Console& c, const std::uint8_t* data, int n) {
    const std::uint8_t attr = Attr(c.fore, c.back);
    int i = 0;
    while (i < n) {
        const int x = c.cursorX;
        if (x < kScreenColumns) {
            const int room = std::min(n - i, kScreenColumns - x);
            int run = 0;
            while (run < room && !IsControl(data[i + run])) ++run;
            std::uint8_t* cell = c.cells.data() + CellOffset(x, c.cursorY);
            for (int k = 0; k < run; ++k) {
                cell[2 * k] = data[i + k];
                cell[2 * k + 1] = attr;
            }
            c.cursorX = x + run;
            i += run;
        }
        if (i < n) WriteChar(c, data[i++]);
    }
}

void WriteText(Console& c, const Str& s) {
    WriteBytes(c, s.data(), s.length);
}

void WriteLineEnd(Console& c) {
    WriteChar(c, 0x0D);
    WriteChar(c, 0x0A);
}

void Bell(Console& c) {
    ++c.bells;
    c.backend->Bell();
}

void SetCursorShape(Console& c, std::uint8_t start, std::uint8_t end) {
    c.cursorStart = start;
    c.cursorEnd = end;
}

void FillAttr(Console& c, int x1, int y1, int x2, int y2, int fore, int back) {
    std::uint8_t a = static_cast<std::uint8_t>((back * 16 + fore) & 0xFF);
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) c.cells[CellOffset(x, y) + 1] = a;
}

static void PutAt(Console& c, int x, int y, std::uint8_t b) {
    GotoXY(c, x, y);
    WriteChar(c, b);
}

void DrawFrame(Console& c, int x1, int y1, int x2, int y2, int fore, int back, const Str& frame) {
    SetBack(c, back);
    SetFore(c, fore);
    auto ch = [&](int i) -> std::uint8_t { return i <= frame.length ? frame.at1(i) : 0x20; };
    for (int y = y1; y <= y2; ++y) {
        PutAt(c, x1, y, ch(4));
        PutAt(c, x2, y, ch(8));
    }
    for (int x = x1; x <= x2; ++x) {
        PutAt(c, x, y1, ch(2));
        PutAt(c, x, y2, ch(6));
    }
    PutAt(c, x1, y1, ch(1));
    PutAt(c, x2, y1, ch(3));
    PutAt(c, x2, y2, ch(5));
    PutAt(c, x1, y2, ch(7));
}

void PushScreen(Console& c) {
    auto* saved = new (std::nothrow) SavedScreen;
    if (saved == nullptr) Fatal(kOutOfMemory, "PushScreen: allocating a saved screen");
    saved->image = c.cells;
    saved->below = c.stackTop;
    c.stackTop = saved;
    ++c.stackDepth;
}

void PopScreen(Console& c) {
    if (c.stackTop == nullptr) return;
    SavedScreen* top = c.stackTop;
    c.cells = top->image;
    c.stackTop = top->below;
    --c.stackDepth;
    delete top;
}

void SaveScreen(const Console& c, ScreenSnapshot& into) {
    into = c.cells;
}
void RestoreScreen(Console& c, const ScreenSnapshot& from) {
    c.cells = from;
}

void HideCursor(Console& c) {
    SetCursorShape(c, 0xFF, 0xFF);
}
void ShowCursor(Console& c) {
    SetCursorShape(c, 6, 7);
}

}  // namespace fehrest
