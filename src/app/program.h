// The run's state: one set of records that lives for the whole run. Every
// subsystem's operations take the Program they act on, so a test makes a fresh
// one for each case. Each record's type belongs to its subsystem's header.
#pragma once

#include <array>
#include <cstdint>

#include "app/main_loop.h"
#include "app/settings.h"
#include "browser/index_store.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "menu/commands.h"
#include "menu/menu_tree.h"
#include "persian/search_line.h"
#include "search/word_index.h"
#include "text/pstring.h"

namespace fehrest {

struct Program {
    Console console;
    Keyboard keyboard;
    ScreenLayout layout;
    ScreenColours colours;
    LevelSets levels;
    Str appTitle;
    ScreenSnapshot screenImage{};
    std::array<std::uint8_t, 512> zeroBlock{};
    LoopState loop;
    BrowserState browser;
    SearchLine searchLine;
    WordIndex words;
    MenuState menu;
    PrintSettings print;
};

// Runs the whole program (start-up, main loop, shut-down) on the given backend
// in the current directory; returns the exit status. A fatal error ends it with
// ProgramExit, which the caller handles (the entry restores the terminal first).
int RunFehrest(Program& p);

}  // namespace fehrest
