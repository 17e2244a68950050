// Enter on the main window: each Enter on the same word moves the window to the
// next match whose level the reader has chosen; a changed word starts again.
#include "search/go_to_word.h"

#include "browser/index_store.h"
#include "console/message_line.h"
#include "persian/text_order.h"
#include "records/program.h"
#include "search/word_index.h"

namespace fehrest {

namespace {

// Both sets joined, LevelSet first: a mark chosen in either one is visited.
bool LevelChosen(const Program& p, std::uint8_t mark) {
    Str chosen = p.levels.levelSet + p.levels.extraSet;
    for (int i = 0; i < chosen.size(); ++i)
        if (chosen[i] == mark) return true;
    return false;
}

}  // namespace

void GoToWord(Program& p) {
    if (p.browser.currentSlot > 0) {
        Bell(p.console);
        p.loop.messageCode = kNoPartialSearch;
        return;
    }
    if (p.searchLine.text.empty()) {
        ResetWordSearch(p);
        return;
    }
    WordSearchState& s = p.words.state;
    Str w = ReverseText(p.searchLine.text);
    std::int32_t r = s.lastWord == w ? FindNextWord(p, w) : FindFirstWord(p, w);
    while (r >= 0 && !LevelChosen(p, s.wordLevel)) r = FindNextWord(p, w);
    if (r == -1) {
        Bell(p.console);
        p.loop.messageCode = kNotFound;
        return;
    }
    SeekEntry(p, 0, r - 1);
    s.foundEntry = r;
    p.loop.keyLoop = false;
}

}  // namespace fehrest
