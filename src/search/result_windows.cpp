// The result windows beside the main window: making the new one current after
// a search, stepping through the slots, and closing one with its file. Only the
// current result window's file is open; a window switched to is reopened by its
// full path. Each window holds its file against other runs until it closes.
#include <utility>

#include "browser/index_store.h"
#include "records/program.h"
#include "search/global_search.h"

namespace fehrest {

namespace {

void CloseIfResultWindow(Program& p) {
    if (p.browser.currentSlot > 0) CloseFile(p.browser.slots[p.browser.currentSlot].file);
}

void ReopenIfResultWindow(Program& p) {
    if (p.browser.currentSlot == 0) return;
    WindowSlot& w = p.browser.slots[p.browser.currentSlot];
    OpenHeldFile(w.file, w.hold, w.fullPath);
}

void ShowSlot(Program& p, int slot) {
    CloseIfResultWindow(p);
    p.browser.currentSlot = static_cast<std::uint8_t>(slot);
    ReopenIfResultWindow(p);
    SeekEntry(p, slot, p.browser.slots[slot].firstShown);
    p.loop.keyLoop = false;
}

}  // namespace

void SearchAll(Program& p, IndexReading reading) {
    if (!GlobalSearch(p, reading)) return;
    CloseIfResultWindow(p);
    BrowserState& b = p.browser;
    b.currentSlot = b.windowCount;
    WindowSlot& w = b.slots[b.currentSlot];
    w.entryCount =
        static_cast<std::int32_t>((FileSize(w.file) - kResultHeaderLength) / kResultEntryLength);
    p.loop.menuCommand = kRedrawCommand;
    p.loop.menuArgument = kRedrawFromTop;
}

void NextWindow(Program& p) {
    const BrowserState& b = p.browser;
    if (b.windowCount == 0) return;
    ShowSlot(p, b.currentSlot == b.windowCount ? 0 : b.currentSlot + 1);
}

void PreviousWindow(Program& p) {
    const BrowserState& b = p.browser;
    if (b.windowCount == 0) return;
    ShowSlot(p, b.currentSlot == 0 ? b.windowCount : b.currentSlot - 1);
}

void CloseCurrentWindow(Program& p) {
    BrowserState& b = p.browser;
    if (b.currentSlot == 0) return;
    CloseFile(b.slots[b.currentSlot].file);
    DeleteHeldFile(b.slots[b.currentSlot].hold, b.slots[b.currentSlot].fullPath);
    // The later windows move down one slot each; only the current file was open.
    for (int i = b.currentSlot; i < b.windowCount; ++i) b.slots[i] = std::move(b.slots[i + 1]);
    b.slots[b.windowCount] = WindowSlot{};
    --b.windowCount;
    if (b.currentSlot > b.windowCount) b.currentSlot = b.windowCount;
    p.loop.menuCommand = kRedrawCommand;
    p.loop.menuArgument = kRedrawFromFirstShown;
    ReopenIfResultWindow(p);
}

}  // namespace fehrest
