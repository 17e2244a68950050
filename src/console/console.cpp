// The console model's operations and the screen primitives over the cell buffer.
#include "console/console.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/fatal.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fehrest {

// Keeps a text screen as a buffer of two-byte cells, a character and then its colours, and draws
// into it at a cursor counted from 1. Text goes through WriteBytes, which stores plain runs
// directly and leaves control bytes, wrapping and scrolling to WriteChar. Drawing shares the
// console's cursor and current colours, so a call's result depends on the calls before it. Whole
// screens can be kept on a stack the console owns or in a snapshot the caller holds.
const Str kDoubleFrame = Bytes({0xC9, 0xCD, 0xBB, 0xBA, 0xBC, 0xCD, 0xC8, 0xBA});
const Str kSeparatorFrame = Bytes({0xC7, 0xC4, 0xB6, 0xB6, 0xB6, 0xC4, 0xC7, 0xC7});

Console::~Console() {
    while (stackTop != nullptr) {
        SavedScreen* below = stackTop->below;
        delete stackTop;
        stackTop = below;
    }
}

// Writes n cells without looking at controls, the cursor or the row's end, which are the caller's
// to mind. Equal from and to mean that no byte is replaced.
void StoreCells(std::uint8_t* cell, const std::uint8_t* bytes, int n, std::uint8_t attr,
                std::uint8_t from, std::uint8_t to) {
    constexpr int kStep = 16;
    int i = 0;
#if defined(__SSE2__)
    if (n >= kStep) {
        const __m128i attrs = _mm_set1_epi8(static_cast<char>(attr));
        const __m128i froms = _mm_set1_epi8(static_cast<char>(from));
        const __m128i tos = _mm_set1_epi8(static_cast<char>(to));
        const bool replaces = from != to;
        auto step = [&](int at) {
            __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
            if (replaces) {
                const __m128i hit = _mm_cmpeq_epi8(b, froms);
                b = _mm_or_si128(_mm_andnot_si128(hit, b), _mm_and_si128(hit, tos));
            }
            auto* out = reinterpret_cast<__m128i*>(cell + 2 * at);
            // Interleaving pairs each character with the attribute: the low eight bytes fill the
            // first eight cells, the high eight the next eight.
            _mm_storeu_si128(out, _mm_unpacklo_epi8(b, attrs));
            _mm_storeu_si128(out + 1, _mm_unpackhi_epi8(b, attrs));
        };
        // For n = 20 one step covers bytes 0 to 15, and the step after the loop covers 4 to 19.
        for (; i + kStep <= n; i += kStep) step(i);
        // The last sixteen again over the end: the same values, as the bytes
        // are no cells.
        if (i < n) step(n - kStep);
        return;
    }
#endif
    for (; i < n; ++i) {
        cell[2 * i] = bytes[i] == from ? to : bytes[i];
        cell[2 * i + 1] = attr;
    }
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
    // The regions overlap, hence memmove. One row is 160 bytes, 80 cells of two; the last row is
    // then blanked in the current colours and the cursor stays on it.
    std::memmove(c.cells.data(), c.cells.data() + 160, kScreenBytes - 160);
    FillRowBlank(c, kScreenRows);
}

// A line feed keeps the column and a carriage return keeps the row, so a new line takes both. A
// backspace moves left without erasing and stops at column 1.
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

// How many of the n bytes come before the first that WriteChar acts on.
static int PlainPrefix(const std::uint8_t* data, int n) {
    int i = 0;
#if defined(__SSE2__)
    auto controlsIn = [&](int at) {
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        auto is = [&](char control) { return _mm_cmpeq_epi8(b, _mm_set1_epi8(control)); };
        return _mm_movemask_epi8(
            _mm_or_si128(_mm_or_si128(is(0x07), is(0x08)), _mm_or_si128(is(0x0D), is(0x0A))));
    };
    for (; i + 16 <= n; i += 16)
        if (const int mask = controlsIn(i)) return i + __builtin_ctz(static_cast<unsigned>(mask));
    // For n = 20 and i = 16 the load starts at byte 4; shifting the mask by 12 drops bytes 4 to
    // 15, so bit 0 stands for byte 16.
    if (n >= 16 && i < n) {
        // The last sixteen, of which those before i are known plain.
        const int mask = controlsIn(n - 16) >> (i - (n - 16));
        return mask == 0 ? n : i + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    while (i < n && !IsControlByte(data[i])) ++i;
    return i;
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
        // The last column is left to WriteChar, which wraps. From column 70, 20 plain bytes store
        // ten directly in 70 to 79, one through WriteChar in 80, and nine from column 1 of the
        // next row.
        if (x < kScreenColumns) {
            const int run = PlainPrefix(data + i, std::min(n - i, kScreenColumns - x));
            StoreCells(c.cells.data() + CellOffset(x, c.cursorY), data + i, run, attr);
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

// Recolours the rectangle, both corners included, and leaves its characters, the cursor and the
// current colours alone. Back 1 and fore 14 give 0x1E.
void FillAttr(Console& c, int x1, int y1, int x2, int y2, int fore, int back) {
    std::uint8_t a = static_cast<std::uint8_t>((back * 16 + fore) & 0xFF);
    for (int x = x1; x <= x2; ++x)
        for (int y = y1; y <= y2; ++y) c.cells[CellOffset(x, y) + 1] = a;
}

// Since this goes through WriteChar, the cursor moves on after the byte, and a write to the
// screen's last cell scrolls everything up a row.
static void PutAt(Console& c, int x, int y, std::uint8_t b) {
    GotoXY(c, x, y);
    WriteChar(c, b);
}

void DrawFrame(Console& c, int x1, int y1, int x2, int y2, int fore, int back, const Str& frame) {
    SetBack(c, back);
    SetFore(c, fore);
    // Frame bytes count from 1: top left, top, top right, left, bottom right, bottom, bottom left,
    // right. A shorter frame string gives blanks for the rest.
    auto ch = [&](int i) -> std::uint8_t { return i <= frame.length ? frame.at1(i) : 0x20; };
    for (int y = y1; y <= y2; ++y) {
        PutAt(c, x1, y, ch(4));
        PutAt(c, x2, y, ch(8));
    }
    for (int x = x1; x <= x2; ++x) {
        PutAt(c, x, y1, ch(2));
        PutAt(c, x, y2, ch(6));
    }
    // The corners come last because the loops above have written edge bytes over them.
    PutAt(c, x1, y1, ch(1));
    PutAt(c, x2, y1, ch(3));
    PutAt(c, x2, y2, ch(5));
    PutAt(c, x1, y2, ch(7));
}

// Only the cells are saved; the cursor and colours stay as later drawing leaves them. The copy
// belongs to the console until PopScreen or the destructor deletes it.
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
    std::memcpy(c.cells.data(), from.data(), kScreenBytes);
}

void HideCursor(Console& c) {
    SetCursorShape(c, 0xFF, 0xFF);
}
// Sets this fixed shape, whatever shape the cursor had before HideCursor.
void ShowCursor(Console& c) {
    SetCursorShape(c, 6, 7);
}

}  // namespace fehrest
