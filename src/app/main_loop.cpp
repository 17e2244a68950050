// The main loop: an outer loop that redraws the current window and an inner loop
// that reads one key at a time and hands it on. Handlers ask for a redraw by
// clearing keyLoop and for the end by clearing running; a refused action
// leaves a message code that the next pass shows.
#include "app/main_loop.h"

#include "app/main_screen.h"
#include "app/program.h"
#include "browser/browse_window.h"
#include "menu/commands.h"
#include "menu/menu_driver.h"
#include "persian/keyboard_map.h"
#include "search/global_search.h"
#include "search/go_to_word.h"

namespace fehrest {

namespace {

constexpr std::uint8_t kBackspace = 8, kEnter = 13, kEscape = 27, kBlank = 32;

void SetCommand(Program& p, const char* command, const char* argument) {
    p.loop.menuCommand = command;
    p.loop.menuArgument = argument;
}

bool ArgumentIs(const Program& p, const char* argument) {
    return p.loop.menuArgument == Str(argument);
}

// Repositions the current window where a command asked for and redraws.
void RefreshFrom(Program& p, std::int32_t entry) {
    SeekEntry(p, p.browser.currentSlot, entry);
    p.loop.keyLoop = false;
}

std::int32_t CurrentFirstShown(const Program& p) {
    return p.browser.slots[p.browser.currentSlot].firstShown;
}

void OpenMenu(Program& p) {
    SetCommand(p, "", "");
    HideCursor(p.console);
    RunMenu(p);
    ShowCursor(p.console);
    if (p.loop.menuCommand == Str("REFRESH")) {
        if (ArgumentIs(p, "FROMPGUP"))
            SeekEntry(p, p.browser.currentSlot, CurrentFirstShown(p));
        else if (ArgumentIs(p, "FROMTOP"))
            SeekEntry(p, p.browser.currentSlot, 0);
        p.loop.keyLoop = false;
    }
    if (p.loop.menuCommand == Str("EXIT") && ArgumentIs(p, "PROGRAM")) {
        p.loop.keyLoop = false;
        p.loop.running = false;
    }
}

void EndProgram(Program& p) {
    p.loop.keyLoop = false;
    p.loop.running = false;
}

void SearchAllKey(Program& p) {
    SetCommand(p, "SEARCH", "ALL");
    DispatchMenuCommand(p, nullptr, nullptr);
    if (ArgumentIs(p, "FROMTOP")) RefreshFrom(p, 0);
}

void PrintKey(Program& p) {
    SetCommand(p, "PRINT", "CURRENTWINDOW");
    DispatchMenuCommand(p, nullptr, nullptr);
}

void CloseWindowKey(Program& p) {
    SetCommand(p, "WINDOWCLOSE", "CURRENT");
    DispatchMenuCommand(p, nullptr, nullptr);
    if (ArgumentIs(p, "FROMPGUP")) RefreshFrom(p, CurrentFirstShown(p));
}

struct ExtendedKey {
    std::uint8_t scan;
    void (*handler)(Program&);
};

const ExtendedKey kExtendedKeys[] = {
    {kScanHome, GoHome},
    {kScanUp, LineUp},
    {kScanPgUp, PageUp},
    {kScanLeft, ScrollLeft},
    {kScanRight, ScrollRight},
    {kScanDown, LineDown},
    {kScanPgDn, PageDown},
    {kScanAltX, EndProgram},
    {kScanF3, SearchAllKey},
    {kScanF6, NextWindow},
    {kScanShiftF6, PreviousWindow},
    {kScanF7, PrintKey},
    {kScanF10, CloseWindowKey},
};

// The search line takes its letters, Backspace on a word and the blank after
// one; Enter searches and ESC opens the menu.
bool IsSearchLineKey(const Program& p, std::uint8_t code) {
    if (MapKey(static_cast<char>(code)).has_value()) return true;
    if (code == kBackspace) return p.searchLine.cursor > 1;
    if (code == kBlank) return !p.searchLine.text.empty();
    return false;
}

void DispatchPlainKey(Program& p, std::uint8_t code) {
    if (IsSearchLineKey(p, code))
        EditSearchLine(p, code);
    else if (code == kEnter)
        GoToWord(p);
    else if (code == kEscape)
        OpenMenu(p);
}

void DispatchKey(Program& p) {
    const Keyboard& k = p.keyboard;
    if (!k.KeyExtended) {
        DispatchPlainKey(p, k.KeyCode);
        return;
    }
    for (const ExtendedKey& e : kExtendedKeys) {
        if (e.scan == k.KeyCode) {
            e.handler(p);
            return;
        }
    }
}

void ReadOneKey(Program& p) {
    LoopState& loop = p.loop;
    loop.statusString = kStatusText;
    ShowMessage(p, loop.statusString, loop.messageCode);
    loop.messageCode = 0;
    GotoXY(p.console, p.layout.searchRight - p.searchLine.cursor, p.layout.searchRow);
    loop.arrowLit = 0;
    GetKey(p.console, p.keyboard);
    ShowMessage(p, loop.statusString, loop.messageCode);
    DispatchKey(p);
}

}  // namespace

void MainLoop(Program& p) {
    p.loop.running = true;
    while (p.loop.running) {
        DrawWindow(p);
        p.loop.keyLoop = true;
        while (p.loop.keyLoop) ReadOneKey(p);
    }
}

}  // namespace fehrest
