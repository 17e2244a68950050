// The main loop: an outer loop that redraws the current window and an inner loop
// that reads one key at a time and hands it on. Handlers ask for a redraw by
// clearing keyLoop and for the end by clearing running; a refused action
// leaves a message code that the next pass shows.
#include "app/main_loop.h"

#include "app/main_screen.h"
#include "browser/browse_window.h"
#include "browser/index_store.h"
#include "menu/commands.h"
#include "menu/menu_driver.h"
#include "persian/keyboard_map.h"
#include "persian/search_line.h"
#include "records/program.h"
#include "search/global_search.h"
#include "search/go_to_word.h"
#include "search/word_index.h"

namespace fehrest {

namespace {

void SetCommand(Program& p, const char* command, const char* argument) {
    p.loop.menuCommand = command;
    p.loop.menuArgument = argument;
}

bool ArgumentIs(const Program& p, const char* argument) {
    return p.loop.menuArgument == Str(argument);
}

// The redraw a command asked for in the pair it left.
enum class Redraw { kNone, kFromTop, kFromFirstShown, kWhereItIs };

Redraw RedrawAsked(const Program& p) {
    if (!(p.loop.menuCommand == Str(kRedrawCommand))) return Redraw::kNone;
    if (ArgumentIs(p, kRedrawFromFirstShown)) return Redraw::kFromFirstShown;
    if (ArgumentIs(p, kRedrawFromTop)) return Redraw::kFromTop;
    return Redraw::kWhereItIs;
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
    switch (RedrawAsked(p)) {
        case Redraw::kNone:
            break;
        case Redraw::kFromFirstShown:
            RefreshFrom(p, CurrentFirstShown(p));
            break;
        case Redraw::kFromTop:
            RefreshFrom(p, 0);
            break;
        case Redraw::kWhereItIs:
            p.loop.keyLoop = false;
            break;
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
    DispatchMenuCommand(p, nullptr);
    if (RedrawAsked(p) == Redraw::kFromTop) RefreshFrom(p, 0);
}

void PrintKey(Program& p) {
    SetCommand(p, "PRINT", "CURRENTWINDOW");
    DispatchMenuCommand(p, nullptr);
}

void CloseWindowKey(Program& p) {
    SetCommand(p, "WINDOWCLOSE", "CURRENT");
    DispatchMenuCommand(p, nullptr);
    if (RedrawAsked(p) == Redraw::kFromFirstShown) RefreshFrom(p, CurrentFirstShown(p));
}

struct KeyHandler {
    std::uint8_t code;  // character code, or scan code of an extended key
    void (*handler)(Program&);
};

const KeyHandler kPlainKeys[] = {
    {kKeyEnter, GoToWord},
    {kKeyEscape, OpenMenu},
};

const KeyHandler kExtendedKeys[] = {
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

template <std::size_t N>
void Dispatch(Program& p, const KeyHandler (&table)[N], std::uint8_t code) {
    for (const KeyHandler& k : table) {
        if (k.code == code) {
            k.handler(p);
            return;
        }
    }
}

// The search line takes the letters of the keyboard map, Backspace on a word
// and the blank after one; other plain keys go by their table.
bool IsSearchLineKey(const Program& p, std::uint8_t code) {
    if (MapKey(static_cast<char>(code)).has_value()) return true;
    if (code == kKeyBackspace) return p.searchLine.cursor > 1;
    if (code == kKeyBlank) return !p.searchLine.text.empty();
    return false;
}

void DispatchKey(Program& p) {
    const Keyboard& k = p.keyboard;
    if (k.KeyExtended)
        Dispatch(p, kExtendedKeys, k.KeyCode);
    else if (IsSearchLineKey(p, k.KeyCode)) {
        // A shorter word: the next Enter starts a new lookup.
        if (EditSearchLine(p, k.KeyCode) == LineEdit::kWordChanged) ResetWordSearch(p);
    } else
        Dispatch(p, kPlainKeys, k.KeyCode);
}

// The keys that move the window: their handlers show nothing and leave the
// message line to be rewritten before the screen is shown again (by the
// redraw, or by the next pass when they cannot move), so the line they would
// find rewritten after the key is never seen.
bool MovesTheWindow(const Keyboard& k) {
    if (!k.KeyExtended) return false;
    switch (k.KeyCode) {
        case kScanHome:
        case kScanUp:
        case kScanPgUp:
        case kScanLeft:
        case kScanRight:
        case kScanDown:
        case kScanPgDn:
            return true;
        default:
            return false;
    }
}

void ReadOneKey(Program& p) {
    LoopState& loop = p.loop;
    loop.statusString = kStatusText;
    ShowMessage(p.console, p.colours, loop.statusString, loop.messageCode);
    loop.messageCode = 0;
    GotoXY(p.console, p.layout.searchRight - p.searchLine.cursor, p.layout.searchRow);
    loop.arrowLit = 0;
    loop.waitingForKey = true;
    GetKey(p.console, p.keyboard);
    loop.waitingForKey = false;
    if (!MovesTheWindow(p.keyboard))
        ShowMessage(p.console, p.colours, loop.statusString, loop.messageCode);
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
