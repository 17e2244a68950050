// The start values of the run and the console state saved around it. Every
// setting starts from a constant here and changes later only through the menu.
#include "app/startup.h"

#include "browser/index_store.h"
#include "records/program.h"

namespace fehrest {

// «فهرست - مرور، جستجو و چاپ فهرست موضوعی کتاب»
const Str kAppTitle =
    Bytes({0x92, 0x91, 0x97, 0xEE, 0x20, 0xFC, 0xE4, 0xF8, 0xAE, 0xF8, 0xF5, 0x20, 0x96, 0xA8, 0xA4,
           0xFA, 0xEA, 0x20, 0x94, 0x91, 0x9D, 0x20, 0xF8, 0x20, 0xF8, 0x9B, 0x97, 0xA8, 0x9B, 0x20,
           0x8A, 0xA4, 0xF8, 0xA4, 0xF5, 0x20, 0x2D, 0x20, 0x96, 0xA8, 0xA4, 0xFA, 0xEA});

void SetDefaults(Program& p) {
    p.layout = ScreenLayout{};
    p.colours = ScreenColours{};
    p.levels = LevelSets{};
    p.appTitle = kAppTitle;

    BrowserState& b = p.browser;
    b.currentSlot = 0;
    b.windowCount = 0;
    b.searchCounter = 0;
    for (WindowSlot& slot : b.slots) {
        slot.entryCount = 0;
        slot.current = 0;
        slot.lastShown = 0;
        slot.firstShown = 0;
    }
    CountIndexEntries(p);
    b.currentEntry = BlankEntry();
    b.previousEntry = BlankEntry();

    p.loop.messageCode = 0;
    p.words.state.foundEntry = -1;
    p.searchLine = SearchLine{};
    p.print = PrintSettings{};
    p.screenImage.fill(0);
}

SavedConsole SaveConsoleState(Program& p) {
    SavedConsole saved;
    saved.fore = p.console.fore;
    saved.back = p.console.back;
    saved.breakChecking = p.console.backend->BreakChecking();
    p.console.backend->SetBreakChecking(false);
    return saved;
}

void ShutDown(Program& p, const SavedConsole& saved) {
    Console& c = p.console;
    SetFore(c, saved.fore);
    SetBack(c, saved.back);
    ClearScreen(c);
    ShowCursor(c);
    c.backend->Show(ViewOf(c));
    c.backend->SetBreakChecking(saved.breakChecking);
}

}  // namespace fehrest
