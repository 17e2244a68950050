// F3: every index entry holding the word, each hit with the titles that place it
// in the tree, its continuation lines and, for a main or sub title, everything
// below it, appended to a new result file as found. The index is read only
// around each hit. The search compares numbers only, so its readers
// (search_readers.h) read entries without their titles and give currentEntry
// and previousEntry theirs before anything else can look.
#include "search/global_search.h"

#include "console/message_line.h"
#include "persian/text_order.h"
#include "platform/fatal.h"
#include "platform/run_leftovers.h"
#include "records/program.h"
#include "search/result_file.h"
#include "search/search_readers.h"
#include "search/word_index.h"

namespace fehrest {

namespace {

constexpr std::uint8_t kKindHit = 1;
constexpr std::uint8_t kKindContext = 2;

struct SearchRun {
    Str key;
    int slot = 0;          // the result window, 0 until the first hit makes it
    File* file = nullptr;  // its file
    std::int32_t lastMain = 0, lastSub = 0, lastPart = 0;
    std::int32_t lastWritten = 0;
    std::uint8_t hitLevel = '-';
    bool goOn = true;
    // Whether the screen changed since the terminal was last brought up to
    // date: a poll that finds no key shows it then, and no other poll does.
    bool screenChanged = true;
};

template <typename Reader>
void ReadIndexEntry(Reader& reader, std::int32_t n) {
    SeekEntry(reader, n);
    ReadOn(reader);
}

void Write(SearchRun& run, const SearchEntry& e, std::uint8_t kind) {
    AppendResultEntry(*run.file, ResultEntry{e.index, e.levelMark, kind});
}

// An entry written after a hit: itself a hit when it is the next match
// (r - 1), which it then takes; returns the next match.
std::int32_t WriteFollowing(Program& p, SearchRun& run, const SearchEntry& e, std::int32_t r) {
    if (e.index != r - 1) {
        Write(run, e, kKindContext);
        return r;
    }
    Write(run, e, kKindHit);
    return FindNextWordOfKey(p, run.key);
}

// Walks back from the entry just read over the run of entries that share the
// number `of` picks; the previous entry ends as the earliest entry of that run.
template <typename Reader, typename Number>
void WalkBackToRunStart(Reader& reader, Number of) {
    const std::int32_t number = of(reader.current);
    while (of(reader.current) == number && reader.current.index >= 0) {
        KeepAsPrevious(reader);
        SeekBack(reader);
        ReadOn(reader);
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
template <typename Reader>
void WriteOwningTitles(SearchRun& run, Reader& reader, std::int32_t hit) {
    const std::int32_t mainNo = reader.current.mainNo, subNo = reader.current.subNo;
    if (run.hitLevel != '*' && mainNo != run.lastMain) {
        WalkBackToRunStart(reader, [](const SearchEntry& x) { return x.mainNo; });
        run.lastMain = reader.previous.mainNo;
        run.lastSub = reader.previous.subNo;
        Write(run, reader.previous, kKindContext);
        ReadIndexEntry(reader, hit);
    }
    if (run.hitLevel == '.' && subNo != run.lastSub) {
        run.lastSub = subNo;
        WalkBackToRunStart(reader, [](const SearchEntry& x) { return x.subNo; });
        Write(run, reader.previous, kKindContext);
        ReadIndexEntry(reader, hit);
    }
}

// The hit and the lines after it that share its numbers. Such a line that is
// the next match (r - 1) is marked as a hit in place and takes no hit group of
// its own, as a descendant does: a run of K lines that all hold the word then
// stands once, not K(K+1)/2 times. Returns the next match.
template <typename Reader>
std::int32_t WriteHitAndContinuations(Program& p, SearchRun& run, Reader& reader,
                                      std::int32_t hit) {
    const SearchEntry& e = reader.current;
    AppendResultEntry(*run.file, ResultEntry{hit, run.hitLevel, kKindHit});
    run.lastMain = e.mainNo;
    run.lastSub = e.subNo;
    run.lastPart = e.partNo;
    run.lastWritten = hit;
    std::int32_t r = FindNextWordOfKey(p, run.key);
    if (AtEnd(reader)) return r;
    for (;;) {
        ReadOn(reader);
        const SearchEntry& c = reader.current;
        if (c.index < 0 || c.mainNo != run.lastMain || c.subNo != run.lastSub ||
            c.partNo != run.lastPart)
            return r;
        r = WriteFollowing(p, run, c, r);
        run.lastWritten = c.index;
    }
}

// Everything below a main or sub title hit. A further match met here is marked
// as a hit in place and takes no hit group of its own; returns the next match.
template <typename Reader>
std::int32_t WriteDescendants(Program& p, SearchRun& run, Reader& reader, std::int32_t r) {
    if (run.hitLevel != '*' && run.hitLevel != '/') return r;
    const std::int32_t mainNo = reader.current.mainNo, subNo = reader.current.subNo;
    for (;;) {
        ReadOn(reader);
        const SearchEntry& d = reader.current;
        if (d.index < 0 || d.mainNo != mainNo || (run.hitLevel == '/' && d.subNo != subNo))
            return r;
        r = WriteFollowing(p, run, d, r);
    }
}

template <typename Reader>
void PollForCancel(Program& p, SearchRun& run, Reader& reader) {
    if (!KeyPressed(p.console)) {
        if (run.screenChanged) p.console.backend->Show(ViewOf(p.console));
        run.screenChanged = false;
        return;
    }
    // The entries are whole before anything that waits for a key can look.
    Settle(reader);
    GetKey(p.console, p.keyboard);
    if (p.keyboard.KeyExtended || p.keyboard.KeyCode != kKeyEscape) return;
    if (AskToCancel(p.console, p.keyboard, p.colours)) run.goOn = false;
    run.screenChanged = true;  // the question's screen went
}

// One match taken at the head of the search loop; returns the next match.
template <typename Reader>
std::int32_t HandleHitGroup(Program& p, SearchRun& run, Reader& reader, std::int32_t r) {
    if (run.slot == 0) {
        run.slot = MakeResultWindow(p);
        WindowSlot& w = p.browser.slots[run.slot];
        run.file = &w.file;
        // Until the search is done, a signal that ends the run takes the
        // file with it: only part of a result, it must not pass for one.
        SetFileToRemove(w.fullPath, w.hold.fd);
    }
    run.hitLevel = p.words.state.wordLevel;
    CountHit(p, run);
    const std::int32_t hit = r - 1;
    ReadIndexEntry(reader, hit);
    WriteOwningTitles(run, reader, hit);
    r = WriteHitAndContinuations(p, run, reader, hit);
    ReadIndexEntry(reader, run.lastWritten);
    r = WriteDescendants(p, run, reader, r);
    PollForCancel(p, run, reader);
    return r;
}

template <typename Reader>
void CollectHits(Program& p, SearchRun& run, Reader& reader, std::int32_t r) {
    while (r >= 0 && run.goOn) r = HandleHitGroup(p, run, reader, r);
    Settle(reader);
}

// A search that ends the run with a fatal error leaves no result file that
// is only part of one.
void RemoveUnfinishedResult(Program& p, const SearchRun& run) {
    if (run.slot == 0) return;
    WindowSlot& w = p.browser.slots[run.slot];
    DiscardHeldFile(w.file, w.hold, w.fullPath);
    ClearFileToRemove();
}

}  // namespace

bool GlobalSearch(Program& p, IndexReading reading) {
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
    ShowMessage(p.console, p.colours, Str(), kSearching);
    p.console.backend->Show(ViewOf(p.console));

    SearchRun run;
    // A "/" typed last is part of the phrase but not of the word sought.
    Str visual = ReverseText(p.searchLine.text);
    if (visual.size() > 0 && visual[0] == '/') visual = Str(visual.data() + 1, visual.size() - 1);
    run.key = ReverseText(visual);  // the key in the word list's order
    // "/" alone leaves no word: an empty key would match the whole word list.
    const std::int32_t r = visual.empty() ? -1 : FindFirstWord(p, visual);
    // The search reads around hits all over the index: held in memory, it
    // follows the index's decoded numbers; a damaged index goes through the
    // store entry by entry.
    HoldWhole(p.browser.slots[0].file);
    try {
        HeldIndexReader held;
        if (r >= 0 && reading == IndexReading::kHeldWhereItCan && StartHeldIndexReader(p, held)) {
            CollectHits(p, run, held, r);
        } else {
            StoreReader store;
            StartStoreReader(p, store);
            CollectHits(p, run, store, r);
        }
        // The file is whole on disk when the search ends, as if each entry
        // had gone straight to it.
        if (run.slot != 0) {
            FlushFile(p.browser.slots[run.slot].file);
            ClearFileToRemove();
        }
    } catch (const ProgramExit&) {
        RemoveUnfinishedResult(p, run);
        throw;
    }

    if (run.slot == 0) {
        Bell(p.console);
        p.loop.messageCode = kNotFound;
    }
    ResetWordSearch(p);
    ShowCursor(p.console);
    return run.slot != 0;
}

}  // namespace fehrest
