// fehrest-keyshow: the terminal backend on its own. Shows a test screen (the
// code page's letters, words, digits, box characters and control glyphs, the
// 16 colours, a frame) and, for each key read, its KeyCode and KeyExtended.
// Alt-X ends it; Ctrl-C is the break request, as in the browser. The terminal
// test drives it in tmux; run it by hand to see what a terminal sends.
#include <memory>
#include <string>

#include "console/console.h"
#include "console/keyboard.h"
#include "platform/terminal_backend.h"

namespace fehrest {
namespace {

constexpr int kHistoryTop = 16, kHistoryRows = 6;

const char* ScanName(std::uint8_t scan) {
    struct Name {
        std::uint8_t scan;
        const char* name;
    };
    static const Name names[] = {
        {kScanAltX, "Alt-X"}, {kScanF3, "F3"},
        {kScanF6, "F6"},      {kScanF7, "F7"},
        {kScanF10, "F10"},    {kScanHome, "Home"},
        {kScanUp, "Up"},      {kScanPgUp, "PgUp"},
        {kScanLeft, "Left"},  {kScanRight, "Right"},
        {kScanEnd, "End"},    {kScanDown, "Down"},
        {kScanPgDn, "PgDn"},  {kScanShiftF6, "Shift-F6"},
    };
    for (const Name& n : names)
        if (n.scan == scan) return n.name;
    return "?";
}

void PutText(Console& c, int x, int y, const std::string& text) {
    GotoXY(c, x, y);
    WriteText(c, Str(text));
}

// Straight into the cell buffer, so control bytes show as glyphs.
void PutCells(Console& c, int x, int y, int from, int to, std::uint8_t attr) {
    for (int b = from; b <= to && x <= 79; ++b, ++x) {
        c.cells[CellOffset(x, y)] = static_cast<std::uint8_t>(b);
        c.cells[CellOffset(x, y) + 1] = attr;
    }
}

void DrawTestScreen(Console& c) {
    SetBack(c, 1);
    SetFore(c, 15);
    ClearScreen(c);
    DrawFrame(c, 1, 1, 80, 24, 14, 1, kDoubleFrame);
    SetFore(c, 15);
    PutText(c, 30, 2, "fehrest-keyshow");
    PutText(c, 3, 4, "Letters:");
    PutCells(c, 13, 4, 0x8D, 0xAF, Attr(15, 1));
    PutCells(c, 13, 5, 0xE0, 0xFE, Attr(15, 1));
    PutText(c, 3, 6, "Words:");
    // Visual order: "fehrest", "ketab" and "salam", last letter leftmost.
    PutText(c, 13, 6,
            Str(Bytes({0x96, 0xA8, 0xA4, 0xFA, 0xEA, ' ', 0x92, 0x91, 0x97, 0xEE, ' ', 0xF4, 0x91,
                       0xF3, 0xA8}))
                .str());
    PutText(c, 3, 7, "Digits:");
    PutCells(c, 13, 7, 0x80, 0x8C, Attr(15, 1));
    PutText(c, 3, 9, "Fore:");
    for (int f = 0; f < 16; ++f) {
        SetFore(c, f);
        SetBack(c, f == 0 ? 7 : 0);
        std::string number = std::to_string(f);
        PutText(c, 13 + f * 4, 9, (f < 10 ? " " + number : number) + " ");
    }
    SetFore(c, 15);
    SetBack(c, 1);
    PutText(c, 3, 10, "Back:");
    for (int b = 0; b < 8; ++b) {
        SetBack(c, b);
        PutText(c, 13 + b * 4, 10, std::string(1, ' ').append(std::to_string(b)).append("  "));
    }
    PutText(c, 3, 11, "Box:");
    PutCells(c, 13, 11, 0xB0, 0xDF, Attr(15, 1));
    PutText(c, 3, 12, "Glyphs:");
    PutCells(c, 13, 12, 0x00, 0x1F, Attr(15, 1));
    PutCells(c, 45, 12, 0x7F, 0x7F, Attr(15, 1));
    SetBack(c, 1);
    SetFore(c, 11);
    PutText(c, 3, 23, "Alt-X ends, Ctrl-C breaks.");
}

void ShowKey(Console& c, const Keyboard& k, int count) {
    SetBack(c, 1);
    SetFore(c, 14);
    std::string line = "Key " + std::to_string(count) + ": code " + std::to_string(k.KeyCode) +
                       " extended " + std::to_string(k.KeyExtended ? 1 : 0);
    if (k.KeyExtended) line += std::string(" ") + ScanName(k.KeyCode);
    line.resize(76, ' ');
    // Older lines move down; the newest is on top.
    for (int y = kHistoryTop + kHistoryRows - 1; y > kHistoryTop; --y)
        for (int x = 3; x <= 78; ++x) {
            c.cells[CellOffset(x, y)] = c.cells[CellOffset(x, y - 1)];
            c.cells[CellOffset(x, y) + 1] = Attr(7, 1);
        }
    PutText(c, 3, kHistoryTop, line);
    PutText(c, 3, 14, line);
    GotoXY(c, 3, 15);
}

int RunKeyShow(Console& c) {
    Keyboard k;
    bool breakChecking = c.backend->BreakChecking();
    c.backend->SetBreakChecking(false);
    DrawTestScreen(c);
    ShowCursor(c);
    GotoXY(c, 3, 15);
    for (int count = 1;; ++count) {
        GetKey(c, k);
        if (k.KeyExtended && k.KeyCode == kScanAltX) break;
        ShowKey(c, k, count);
    }
    c.backend->SetBreakChecking(breakChecking);
    return 0;
}

}  // namespace
}  // namespace fehrest

int main() {
    using namespace fehrest;
    return RunOnTerminal([](Backend& terminal) {
        auto console = std::make_unique<Console>();
        console->backend = &terminal;
        return RunKeyShow(*console);
    });
}
