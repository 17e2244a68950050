// Fuzz-driven browsing: each byte picks a step the main loop could take, and
// after each redraw the window table and the entry in memory must be sound.
#include "browse_ops.h"

#include <memory>
#include <utility>

#include "app/main_screen.h"
#include "app/startup.h"
#include "browser/browse_window.h"
#include "browser/index_store.h"
#include "browser/level_filter.h"
#include "fuzz_support.h"
#include "menu/menu_tree.h"
#include "search/global_search.h"

namespace fehrest::fuzz {

namespace {

// What the main loop does after a handler asked for a redraw.
void RedrawIfAsked(Program& p) {
    if (!p.loop.keyLoop) DrawWindow(p);
    p.loop.keyLoop = true;
    p.loop.arrowLit = 0;
}

const std::uint8_t kMarks[] = {'.', '/', '*', '-', ' ', '=', 'x', 0};

// A level mark put into one place of LevelSet or ExtraSet, as a menu toggle does.
void ToggleLevel(Program& p, std::uint8_t arg) {
    std::uint8_t mark = kMarks[arg % 8];
    if (arg & 0x80) {
        if (p.levels.extraSet.size() > 0)
            p.levels.extraSet[(arg >> 3) % p.levels.extraSet.size()] = mark;
    } else if (p.levels.levelSet.size() > 0) {
        p.levels.levelSet[(arg >> 3) % p.levels.levelSet.size()] = mark;
    }
}

// A record made again where it stands: assigning a fresh one builds it
// beside the old and copies it over (the window table is kilobytes).
template <class Record>
void Renew(Record& r) {
    std::destroy_at(&r);
    std::construct_at(&r);
}

// Every record of the Program as a fresh one has it, but the menus.
FUZZ_UPKEEP void ResetAllButMenus(Program& p) {
    Console& c = p.console;
    // A read fault may end a run with screens still saved.
    while (c.stackTop != nullptr) delete std::exchange(c.stackTop, c.stackTop->below);
    c.cells = {};
    c.cursorX = c.cursorY = 1;
    c.fore = 7;
    c.back = 0;
    c.cursorStart = 6;
    c.cursorEnd = 7;
    c.stackDepth = 0;
    c.bells = 0;
    p.keyboard = {};
    p.layout = {};
    p.colours = {};
    p.levels = {};
    p.appTitle = {};
    p.screenImage = {};
    Renew(p.loop);
    Renew(p.browser);
    p.searchLine = {};
    Renew(p.words);
    p.print = {};
}

// Whether a cell shows the character the saved main screen has there.
// Inlined into the check, which the coverage hooks leave out.
[[gnu::always_inline]] inline bool SameCharAsSaved(const Program& p, int x, int y) {
    return p.console.cells[CellOffset(x, y)] == p.screenImage[CellOffset(x, y)];
}

// The cursor and pen the main screen leaves.
struct ConsolePen {
    int x, y;
    std::uint8_t fore, back, cursorStart, cursorEnd;
    bool operator==(const ConsolePen&) const = default;
};
ConsolePen PenOf(const Console& c) {
    return {c.cursorX, c.cursorY, c.fore, c.back, c.cursorStart, c.cursorEnd};
}

}  // namespace

FUZZ_UPKEEP void StartBrowsing(BrowseRun& run) {
    static ConsolePen pen;
    Program& p = *run.program;
    p.console.backend = &run.keys;
    OpenIndexFile(p);
    SetDefaults(p);
    if (!run.started) {
        BuildMenus(p);
        DrawMainScreen(p);
        run.mainScreen = p.console.cells;
        pen = PenOf(p.console);
        run.started = true;
    } else {
#ifndef FEHREST_FUZZING
        // The replay tests draw it again to show that no input changes it.
        DrawMainScreen(p);
        FUZZ_CHECK(p.console.cells == run.mainScreen && PenOf(p.console) == pen);
#else
        Console& c = p.console;
        c.cells = run.mainScreen;
        SaveScreen(c, p.screenImage);
        c.cursorX = pen.x;
        c.cursorY = pen.y;
        c.fore = pen.fore;
        c.back = pen.back;
        c.cursorStart = pen.cursorStart;
        c.cursorEnd = pen.cursorEnd;
#endif
    }
    p.loop.running = true;
    DrawWindow(p);
    CheckBrowserState(p);
}

FUZZ_UPKEEP void FinishBrowsing(BrowseRun& run) {
    CloseProgramFiles(*run.program);
    // What the run allocated is freed within it, as libFuzzer's leak check
    // expects of every input.
    ResetAllButMenus(*run.program);
}

void Browse(BrowseRun& run, std::string_view ops, bool withWindows, int maxSteps) {
    Program& p = *run.program;
    p.loop.keyLoop = true;
    for (std::size_t i = 0; i < ops.size() && maxSteps-- > 0; ++i) {
        const auto op = static_cast<std::uint8_t>(ops[i]);
        const std::uint8_t arg = i + 1 < ops.size() ? static_cast<std::uint8_t>(ops[i + 1]) : 0;
        const int slot = p.browser.currentSlot;
        switch (op % (withWindows ? 15 : 12)) {
            case 0:
                p.loop.keyLoop = false;
                break;
            case 1:
                GoHome(p);
                break;
            case 2:
                LineUp(p);
                break;
            case 3:
                PageUp(p);
                break;
            case 4:
                LineDown(p);
                break;
            case 5:
                PageDown(p);
                break;
            case 6:
                ScrollLeft(p);
                break;
            case 7:
                ScrollRight(p);
                break;
            case 8:
                ReadEntry(p, slot);
                IsVisible(p);
                break;
            case 9:  // anywhere around the file, one before it and past its end
                SeekEntry(
                    p, slot,
                    static_cast<std::int32_t>(arg % (p.browser.slots[slot].entryCount + 3)) - 1);
                p.loop.keyLoop = false;
                ++i;
                break;
            case 10:
                ToggleLevel(p, arg);
                SeekEntry(p, slot, 0);
                p.loop.keyLoop = false;
                ++i;
                break;
            case 11:  // the entry a go-to-word search highlights
                p.words.state.foundEntry = static_cast<std::int32_t>(arg) - 1;
                p.loop.keyLoop = false;
                ++i;
                break;
            case 12:
                NextWindow(p);
                break;
            case 13:
                PreviousWindow(p);
                break;
            default:
                p.loop.menuCommand = "WINDOWCLOSE";
                p.loop.menuArgument = "CURRENT";
                CloseCurrentWindow(p);
                if (p.loop.menuArgument == Str(kRedrawFromFirstShown)) {
                    SeekEntry(p, p.browser.currentSlot,
                              p.browser.slots[p.browser.currentSlot].firstShown);
                    p.loop.keyLoop = false;
                }
        }
        RedrawIfAsked(p);
        CheckBrowserState(p);
    }
}

FUZZ_CHECKS_ONLY void CheckBrowserState(const Program& p) {
    const BrowserState& b = p.browser;
    FUZZ_CHECK(p.console.stackDepth == 0 && p.console.stackTop == nullptr);
    FUZZ_CHECK(b.windowCount <= 5 && b.currentSlot <= b.windowCount);
    for (int s = 1; s < kSlotCount; ++s)
        FUZZ_CHECK(!b.slots[s].file.isOpen() || s == b.currentSlot);
    const IndexEntry& e = b.currentEntry;
    FUZZ_CHECK(e.title.size() == 98 && e.mainText.size() == 5 && e.subText.size() == 3 &&
               e.partText.size() == 3);
    FUZZ_CHECK(e.hitMark == 0 || e.hitMark == '*');
    const WindowSlot& shown = b.slots[b.currentSlot];
    FUZZ_CHECK(shown.firstShown >= -1 && shown.lastShown >= -1);
    FUZZ_CHECK(p.console.cursorX >= 1 && p.console.cursorX <= 80 && p.console.cursorY >= 1 &&
               p.console.cursorY <= 25);
    // Whatever the entries hold, the window draws inside its frame: the bar
    // row and the frame's left edge are as the saved main screen has them.
    for (int x = 1; x <= 80; ++x) FUZZ_CHECK(SameCharAsSaved(p, x, 1));
    for (int y = 3; y <= 23; ++y) FUZZ_CHECK(SameCharAsSaved(p, 1, y));
    // The header line ends before the frame's top right corner.
    FUZZ_CHECK(SameCharAsSaved(p, 79, 2) && SameCharAsSaved(p, 80, 2));
}

}  // namespace fehrest::fuzz
