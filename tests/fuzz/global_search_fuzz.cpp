// Fuzzes the go-to-word and the global search over arbitrary data files: the
// index file, the word tree and the word list from the input, then up to seven
// words from the input (one more than the windows that fit), each looked up
// with Enter twice, then searched with F3, then browsed with window switching
// and closing. A corrupt word index may end the run with the read fault
// (status 100); otherwise every result file must be whole and the window table
// sound.
//
// Input: index file, word tree, word list, words (one a line, logical order as
// typed), steps, separated by the part marker.
#include "browse_ops.h"
#include "browser/browse_window.h"
#include "fuzz_support.h"
#include "platform/fatal.h"
#include "search/global_search.h"
#include "search/go_to_word.h"
#include "search/result_file.h"
#include "search/word_index.h"

namespace {

using namespace fehrest;

FUZZ_CHECKS_ONLY void CheckResultFile(const Program& p, int slot) {
    const WindowSlot& w = p.browser.slots[slot];
    FUZZ_CHECK(fuzz::Exists(w.fullPath));
    std::string bytes = fuzz::ReadBytes(w.fullPath);
    FUZZ_CHECK(bytes.size() >= kResultHeaderLength &&
               (bytes.size() - kResultHeaderLength) % kResultEntryLength == 0);
    FUZZ_CHECK(w.entryCount == static_cast<std::int32_t>((bytes.size() - kResultHeaderLength) /
                                                         kResultEntryLength));
    FUZZ_CHECK(w.entryCount > 0);
    for (std::size_t at = kResultHeaderLength; at < bytes.size(); at += kResultEntryLength) {
        const auto kind = static_cast<std::uint8_t>(bytes[at + 5]);
        FUZZ_CHECK(kind == 1 || kind == 2);
    }
}

void SearchFor(Program& p, const std::string& word) {
    p.searchLine.text = PStr<20>(std::string_view(word));
    p.searchLine.cursor = static_cast<std::uint8_t>(std::min(p.searchLine.text.size() + 1, 20));
    // Enter twice first: the jump to the word and on to its next entry (in a
    // result window a refusal), redrawn as the main loop would.
    for (int i = 0; i < 2; ++i) {
        p.loop.keyLoop = true;
        GoToWord(p);
        if (!p.loop.keyLoop) DrawWindow(p);
        fuzz::CheckBrowserState(p);
    }
    const int windowsBefore = p.browser.windowCount;
    const std::int32_t counterBefore = p.browser.searchCounter;
    p.loop.menuCommand = "SEARCH";
    p.loop.menuArgument = "ALL";
    SearchAll(p);
    const bool made = p.loop.menuArgument == Str(kRedrawFromTop);
    if (made) {
        FUZZ_CHECK(p.browser.windowCount == windowsBefore + 1);
        FUZZ_CHECK(p.browser.currentSlot == p.browser.windowCount);
        FUZZ_CHECK(p.browser.searchCounter == counterBefore + 1);
        CheckResultFile(p, p.browser.currentSlot);
        SeekEntry(p, p.browser.currentSlot, 0);
        DrawWindow(p);
    } else {
        FUZZ_CHECK(p.browser.windowCount == windowsBefore);
        // With five windows open a word is refused with message 5; an empty
        // search line is no search at all and says nothing.
        FUZZ_CHECK(windowsBefore < 5 || p.searchLine.text.empty() || p.loop.messageCode == 5);
    }
    FUZZ_CHECK(p.words.state.currentRecord == -2);
    fuzz::CheckBrowserState(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = fuzz::SplitInputInPlace(data, size, 5);
    fuzz::FreshScratchDir({kResultDirectory},
                          {kIndexFileName, kWordTreeFileName, kWordListFileName});
    fuzz::WriteBytes(kIndexFileName, parts[0]);
    fuzz::WriteBytes(kWordTreeFileName, parts[1]);
    fuzz::WriteBytes(kWordListFileName, parts[2]);

    int descriptors = fuzz::LowestFreeDescriptor();
    static fuzz::BrowseRun run;
    Program& p = *run.program;
    try {
        fuzz::StartBrowsing(run);
        OpenWordIndex(p);
        const auto words = fuzz::Lines(parts[3], 7);
        const std::size_t stepsEach = words.empty() ? 0 : parts[4].size() / words.size();
        for (std::size_t i = 0; i < words.size(); ++i) {
            SearchFor(p, words[i]);
            fuzz::Browse(run, std::string_view(parts[4]).substr(i * stepsEach, stepsEach), true, 8);
            for (int s = 1; s <= p.browser.windowCount; ++s)
                FUZZ_CHECK(fuzz::Exists(p.browser.slots[s].fullPath));
        }
    } catch (const ProgramExit& e) {
        FUZZ_CHECK(e.status == kReadFault);
    }
    fuzz::FinishBrowsing(run);
    FUZZ_CHECK(fuzz::LowestFreeDescriptor() == descriptors);
    return 0;
}
