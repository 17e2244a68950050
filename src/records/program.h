// The run's state: one set of records that lives for the whole run. Every
// subsystem's operations take the Program they act on, so a test makes a fresh
// one for each case. Each record's type has its own header beside this one.
#pragma once

#include "console/console.h"
#include "console/keyboard.h"
#include "console/screen_settings.h"
#include "records/browser_state.h"
#include "records/loop_state.h"
#include "records/menu_state.h"
#include "records/print_settings.h"
#include "records/search_line_state.h"
#include "records/search_state.h"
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
    LoopState loop;
    BrowserState browser;
    SearchLine searchLine;
    WordIndex words;
    MenuState menu;
    PrintSettings print;
    PrinterProgram printer;
};

}  // namespace fehrest
