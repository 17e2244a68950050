// The browse window driven by fuzz bytes, shared by the index and the result
// harnesses: a Program set up on the data files of the scratch directory, and
// a run of drawing, navigation, reading and level toggles, with the browser's
// invariants checked after every step.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "app/program.h"
#include "platform/headless_backend.h"

namespace fehrest::fuzz {

struct BrowseRun {
    HeadlessBackend keys;  // no script: polls find no key
    std::unique_ptr<Program> program = std::make_unique<Program>();
};

// Start-up as far as the main loop: the index file opened, the defaults, the
// menus, the static main screen, then the first drawing of the main window.
void StartBrowsing(BrowseRun& run);

// One step per byte (a step may take the byte after it as its argument), up to
// maxSteps. withWindows adds switching and closing result windows.
void Browse(BrowseRun& run, std::string_view ops, bool withWindows, int maxSteps = 64);

// The invariants that hold whenever the main loop would wait for a key.
void CheckBrowserState(const Program& p);

}  // namespace fehrest::fuzz
