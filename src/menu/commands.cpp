// The dispatcher: the pair is tested against each command in a fixed order, and
// a command that matches may rewrite the pair for the main loop (a redraw once
// the menu has closed). Pairs that match nothing, "EXIT" "PROGRAM" among them,
// are left to the main loop.
#include "menu/commands.h"

#include "console/message_line.h"
#include "menu/menu_tree.h"
#include "print/print_window.h"
#include "records/program.h"
#include "search/global_search.h"
#include "search/word_index.h"

namespace fehrest {
namespace {

bool PairIs(const Program& p, const char* command, const char* argument) {
    return p.loop.menuCommand == Str(command) && p.loop.menuArgument == Str(argument);
}

bool CommandIs(const Program& p, const char* command) {
    return p.loop.menuCommand == Str(command);
}

void AskRedraw(Program& p, const char* from) {
    p.loop.menuCommand = kRedrawCommand;
    p.loop.menuArgument = from;
}

// Switches the level mark c off (its first place becomes '-') or on (into the
// first free place), keeping the item's mark in step with the set.
void ToggleLevel(PStr<6>& set, std::uint8_t c, MenuItem* item) {
    for (int i = 0; i < set.size(); ++i) {
        if (set[i] == c) {
            set[i] = '-';
            if (item != nullptr) item->mark = "[ ]";
            return;
        }
    }
    for (int i = 0; i < set.size(); ++i) {
        if (set[i] == '-') {
            set[i] = c;
            if (item != nullptr) item->mark = "[*]";
            return;
        }
    }
}

std::uint8_t FirstByte(const Str& s) {
    return s.empty() ? 0 : s[0];
}

bool InResultWindow(const Program& p) {
    return p.browser.currentSlot != 0;
}

}  // namespace

void DispatchMenuCommand(Program& p, MenuItem* item) {
    if (CommandIs(p, "LEVELSET")) {
        ToggleLevel(p.levels.levelSet, FirstByte(p.loop.menuArgument), item);
        ResetWordSearch(p);
        AskRedraw(p, kRedrawFromFirstShown);
    }
    if (CommandIs(p, "EXTRASET")) {
        ToggleLevel(p.levels.extraSet, FirstByte(p.loop.menuArgument), item);
        AskRedraw(p, kRedrawFromFirstShown);
    }
    if (PairIs(p, "SEARCH", "ALL")) SearchAll(p);
    if (PairIs(p, "WINDOWCLOSE", "CURRENT")) CloseCurrentWindow(p);
    if (CommandIs(p, "PRINTERTYPE")) p.print.printerType = p.loop.menuArgument;
    if (CommandIs(p, "OUTPUTDEVICE"))
        p.print.outputDevice = p.loop.menuArgument == Str("(PRINTER)") ? kToPrinter : kToFile;
    if (PairIs(p, "PRINT", "CURRENTWINDOW")) {
        if (InResultWindow(p))
            PrintCurrentWindow(p);
        else
            p.loop.messageCode = kNoPrintHere;
    }
}

}  // namespace fehrest
