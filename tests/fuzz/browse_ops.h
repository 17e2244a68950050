// The browse window driven by fuzz bytes, shared by the index and the result
// harnesses: a Program set up on the data files of the scratch directory, and
// a run of drawing, navigation, reading and level toggles, with the browser's
// invariants checked after every step.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/headless_backend.h"
#include "records/program.h"

namespace fehrest::fuzz {

// One for the whole process: the menus are built and the static main screen
// drawn on the first start, and every later start resets the rest of the
// Program and puts that screen back (no input changes either).
struct BrowseRun {
    HeadlessBackend keys;  // no script: polls find no key
    std::unique_ptr<Program> program = std::make_unique<Program>();
    bool started = false;
    ScreenSnapshot mainScreen{};  // the console's cells once the main screen is drawn
};

// Start-up as far as the main loop: the index file opened, the defaults, the
// menus, the static main screen, then the first drawing of the main window.
void StartBrowsing(BrowseRun& run);

// The Program's files closed and its records reset for the next start.
void FinishBrowsing(BrowseRun& run);

// One step per byte (a step may take the byte after it as its argument), up to
// maxSteps. withWindows adds switching and closing result windows.
void Browse(BrowseRun& run, std::string_view ops, bool withWindows, int maxSteps = 24);

// The invariants that hold whenever the main loop would wait for a key.
void CheckBrowserState(const Program& p);

}  // namespace fehrest::fuzz
