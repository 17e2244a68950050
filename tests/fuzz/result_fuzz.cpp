// Fuzzes a result file through the browser: arbitrary bytes as a result window's
// file over an arbitrary index file, the window's header in memory and its entry
// count taken from the input too (the file may have been changed behind the
// program's back), then the browse steps and window switching and closing.
//
// Input: index file, result file, phrase, header numbers and entry count (16
// bytes), steps, separated by the part marker.
#include <cstring>

#include "browse_ops.h"
#include "browser/browse_window.h"
#include "fuzz_support.h"
#include "search/global_search.h"
#include "search/result_file.h"

namespace {

using namespace fehrest;

// The first search's file, as the window's file.
constexpr char kResultFile[] = "TEMP/Srch1.QD$";

std::int32_t Int32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    if (at + 4 <= bytes.size()) std::memcpy(&v, bytes.data() + at, 4);
    return static_cast<std::int32_t>(v);
}

// Slot 1 as a finished global search leaves it, but not yet current.
void AddResultWindow(Program& p, const std::vector<std::string>& parts) {
    WindowSlot& slot = p.browser.slots[1];
    slot.fullPath = FullPath(kResultFile);
    slot.fileName = PStr<79>(std::string_view(slot.fullPath));
    // The phrase is the search line as typed: no control bytes reach it.
    std::string phrase = parts[2];
    for (char& c : phrase)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    slot.header.phrase = Str(std::string_view(phrase));
    slot.header.levelSet = p.levels.levelSet;
    // A window holds at most 32,767 entries, so no count goes past that.
    slot.header.mainHits = Int32At(parts[3], 0) & 0x7FFF;
    slot.header.subHits = Int32At(parts[3], 4) & 0x7FFF;
    slot.header.partHits = Int32At(parts[3], 8) & 0x7FFF;
    const std::int64_t stored =
        (static_cast<std::int64_t>(parts[1].size()) - kResultHeaderLength) / kResultEntryLength;
    const std::int32_t chosen = Int32At(parts[3], 12);
    slot.entryCount = chosen >= 0 && chosen <= 40000 && parts[3].size() >= 16
                          ? chosen
                          : static_cast<std::int32_t>(std::max<std::int64_t>(stored, 0));
    p.browser.windowCount = 1;
    p.browser.searchCounter = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::SplitInput(data, size, 5);
    fuzz::FreshScratchDir({kResultDirectory}, {kIndexFileName, kResultFile});
    fuzz::WriteBytes(kIndexFileName, parts[0]);
    fuzz::WriteBytes(kResultFile, parts[1]);

    int descriptors = fuzz::LowestFreeDescriptor();
    static fuzz::BrowseRun run;
    fuzz::StartBrowsing(run);
    Program& p = *run.program;
    AddResultWindow(p, parts);
    NextWindow(p);
    FUZZ_CHECK(p.browser.currentSlot == 1 && p.browser.slots[1].file.isOpen());
    DrawWindow(p);
    fuzz::CheckBrowserState(p);
    fuzz::Browse(run, parts[4], true);
    fuzz::FinishBrowsing(run);
    FUZZ_CHECK(fuzz::LowestFreeDescriptor() == descriptors);
    return 0;
}
