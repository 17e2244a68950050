// The whole run: start-up in its fixed order, the main loop, and shut-down, on
// whatever backend the console holds. A fatal error leaves by ProgramExit
// before shut-down; the program entry puts the terminal back.
#include "app/run.h"

#include "app/main_loop.h"
#include "app/main_screen.h"
#include "app/startup.h"
#include "browser/index_store.h"
#include "console/title_screen.h"
#include "menu/menu_tree.h"
#include "search/word_index.h"

namespace fehrest {

void OpenDataFiles(Program& p) {
    OpenIndexFile(p);
    OpenWordIndex(p);
}

int RunFehrest(Program& p) {
    SavedConsole saved = SaveConsoleState(p);
    const bool opened = p.browser.slots[0].file.isOpen();
    if (!opened) OpenIndexFile(p);
    SetDefaults(p);
    BuildMenus(p);
    if (!opened) OpenWordIndex(p);
    HideCursor(p.console);
    ShowTitleScreen(p.console, p.keyboard);
    DrawMainScreen(p);
    ShowCursor(p.console);
    p.loop.messageCode = 0;
    SetBack(p.console, p.colours.screenBack);
    MainLoop(p);
    ShutDown(p, saved);
    return 0;
}

}  // namespace fehrest
