// F3: every index entry holding the word, each hit with the titles that place it
// in the tree, its continuation lines and, for a main or sub title, everything
// below it, appended to a new result file as found. The index is read only
// around each hit, through slot 0 of the entry store; the search compares
// numbers only, so it reads entries without their titles and gives
// currentEntry and previousEntry theirs before anything else can look.
#include "search/global_search.h"

#include "app/main_screen.h"
#include "app/program.h"
#include "persian/text_order.h"
#include "search/result_file.h"

namespace fehrest {

namespace {

constexpr std::uint8_t kKindHit = 1;
constexpr std::uint8_t kKindContext = 2;
constexpr std::uint8_t kKeyEscape = 27;

struct SearchRun {
    Str key;
    int slot = 0;  // the result window, 0 until the first hit makes it
    std::int32_t lastMain = 0, lastSub = 0, lastPart = 0;
    std::int32_t lastWritten = 0;
    std::uint8_t hitLevel = '-';
    bool goOn = true;
    EntryReading reading;
    // Where in the index file the title that previousEntry lacks is, -1 when
    // it lacks none.
    std::int64_t previousTitleAt = -1;
};

const IndexEntry& Current(const Program& p) {
    return p.browser.currentEntry;
}

void ReadOn(Program& p, SearchRun& run) {
    ReadEntryNumbers(p, run.reading);
}

void ReadIndexEntry(Program& p, SearchRun& run, std::int32_t n) {
    SeekEntry(p, 0, n);
    ReadOn(p, run);
}

void SettleTitles(Program& p, SearchRun& run) {
    SettleTitle(p, p.browser.currentEntry, run.reading.titleAt);
    SettleTitle(p, p.browser.previousEntry, run.previousTitleAt);
}

void Write(Program& p, SearchRun& run, const IndexEntry& e, std::uint8_t kind) {
    AppendResultEntry(p, run.slot, ResultEntry{e.index, e.levelMark, kind});
}

// Walks back from the entry just read over the run of entries that share the
// number `of` picks; previousEntry ends as the earliest entry of that run.
template <typename Number>
void WalkBackToRunStart(Program& p, SearchRun& run, Number of) {
    const std::int32_t number = of(Current(p));
    while (of(Current(p)) == number && Current(p).index >= 0) {
        p.browser.previousEntry = Current(p);
        run.previousTitleAt = run.reading.titleAt;
        SeekRelative(p, 0, -1);
        ReadOn(p, run);
    }
}

void CountHit(Program& p, const SearchRun& run) {
    ResultHeader& h = p.browser.slots[run.slot].header;
    switch (run.hitLevel) {
        case '*':
            ++h.mainHits;
            break;
        case '/':
            ++h.subHits;
            break;
        case '.':
            ++h.partHits;
            break;
        default:
            break;
    }
}

// The titles above the hit that the window has not shown yet: its main title,
// and for a part title its sub title.
void WriteOwningTitles(Program& p, SearchRun& run, std::int32_t hit) {
    const std::int32_t mainNo = Current(p).mainNo, subNo = Current(p).subNo;
    if (run.hitLevel != '*' && mainNo != run.lastMain) {
        WalkBackToRunStart(p, run, [](const IndexEntry& x) { return x.mainNo; });
        run.lastMain = p.browser.previousEntry.mainNo;
        run.lastSub = p.browser.previousEntry.subNo;
        Write(p, run, p.browser.previousEntry, kKindContext);
        ReadIndexEntry(p, run, hit);
    }
    if (run.hitLevel == '.' && subNo != run.lastSub) {
        run.lastSub = subNo;
        WalkBackToRunStart(p, run, [](const IndexEntry& x) { return x.subNo; });
        Write(p, run, p.browser.previousEntry, kKindContext);
        ReadIndexEntry(p, run, hit);
    }
}

void WriteHitAndContinuations(Program& p, SearchRun& run, std::int32_t hit) {
    const IndexEntry& e = Current(p);
    AppendResultEntry(p, run.slot, ResultEntry{hit, run.hitLevel, kKindHit});
    run.lastMain = e.mainNo;
    run.lastSub = e.subNo;
    run.lastPart = e.partNo;
    run.lastWritten = hit;
    if (AtEnd(p, 0)) return;
    for (;;) {
        ReadOn(p, run);
        const IndexEntry& c = Current(p);
        if (c.index < 0 || c.mainNo != run.lastMain || c.subNo != run.lastSub ||
            c.partNo != run.lastPart)
            return;
        Write(p, run, c, kKindContext);
        run.lastWritten = c.index;
    }
}

// Everything below a main or sub title hit. A further match met here is marked
// as a hit in place and takes no hit group of its own; returns the next match.
std::int32_t WriteDescendants(Program& p, SearchRun& run, std::int32_t r) {
    if (run.hitLevel != '*' && run.hitLevel != '/') return r;
    const std::int32_t mainNo = Current(p).mainNo, subNo = Current(p).subNo;
    for (;;) {
        ReadOn(p, run);
        const IndexEntry& d = Current(p);
        if (d.index < 0 || d.mainNo != mainNo || (run.hitLevel == '/' && d.subNo != subNo))
            return r;
        if (d.index == r - 1) {
            Write(p, run, d, kKindHit);
            r = FindNextWord(p, run.key);
        } else {
            Write(p, run, d, kKindContext);
        }
    }
}

void AskToCancel(Program& p, SearchRun& run) {
    PushScreen(p.console);
    ShowMessage(p, Bytes({0x07}), kCancelQuestion);
    FlushKeys(p.console);
    GetKey(p.console, p.keyboard);
    // "f" is the key of beh, the first letter of the Persian yes.
    if (!p.keyboard.KeyExtended && (p.keyboard.KeyCode == 'f' || p.keyboard.KeyCode == 'F'))
        run.goOn = false;
    PopScreen(p.console);
}

void PollForCancel(Program& p, SearchRun& run) {
    if (!KeyPressed(p.console)) return;
    SettleTitles(p, run);
    GetKey(p.console, p.keyboard);
    if (!p.keyboard.KeyExtended && p.keyboard.KeyCode == kKeyEscape) AskToCancel(p, run);
}

// One match taken at the head of the search loop; returns the next match.
std::int32_t HandleHitGroup(Program& p, SearchRun& run, std::int32_t r) {
    if (run.slot == 0) run.slot = MakeResultWindow(p);
    run.hitLevel = p.words.state.wordLevel;
    CountHit(p, run);
    const std::int32_t hit = r - 1;
    ReadIndexEntry(p, run, hit);
    WriteOwningTitles(p, run, hit);
    WriteHitAndContinuations(p, run, hit);
    ReadIndexEntry(p, run, run.lastWritten);
    r = FindNextWord(p, run.key);
    r = WriteDescendants(p, run, r);
    PollForCancel(p, run);
    return r;
}

}  // namespace

bool GlobalSearch(Program& p) {
    if (p.searchLine.text.empty()) {
        ResetWordSearch(p);
        return false;
    }
    if (p.browser.windowCount == kSlotCount - 1) {
        p.loop.messageCode = kTooManySearches;
        ResetWordSearch(p);
        return false;
    }
    HideCursor(p.console);
    ShowMessage(p, Str(), kSearching);
    p.console.backend->Show(p.console);

    // The search reads around hits all over the index.
    HoldWhole(p.browser.slots[0].file);
    SearchRun run;
    // A "/" typed last is part of the phrase but not of the word sought.
    run.key = ReverseText(p.searchLine.text);
    if (run.key.size() > 0 && run.key[0] == '/')
        run.key = Str(run.key.data() + 1, run.key.size() - 1);
    // "/" alone leaves no word: an empty key would match the whole word list.
    std::int32_t r = run.key.empty() ? -1 : FindFirstWord(p, run.key);
    while (r >= 0 && run.goOn) r = HandleHitGroup(p, run, r);
    SettleTitles(p, run);

    if (run.slot == 0) {
        Bell(p.console);
        p.loop.messageCode = kNotFound;
    } else {
        // The file is whole on disk when the search ends, as if each entry
        // had gone straight to it.
        FlushFile(p.browser.slots[run.slot].file);
    }
    ResetWordSearch(p);
    ShowCursor(p.console);
    return run.slot != 0;
}

}  // namespace fehrest
