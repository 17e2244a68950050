// Fuzzes the word index: arbitrary bytes as the block tree and the word list,
// then first and next lookups for arbitrary keys. A corrupt file may end the
// run with the read fault (status 100); anything else must hold the lookup
// state's invariants and every walk must end within the word list.
//
// Input: tree bytes, word list bytes, keys (one a line, in visual order),
// separated by the part marker.
#include <memory>

#include "fuzz_support.h"
#include "platform/fatal.h"
#include "records/program.h"
#include "search/word_index.h"

namespace {

using namespace fehrest;

void CheckLookupState(const WordSearchState& s, std::int32_t result, std::int64_t records) {
    if (s.currentRecord == -1) FUZZ_CHECK(result == -1 && s.wordLevel == '-');
    FUZZ_CHECK(s.currentRecord == -1 || (s.currentRecord >= 1 && s.currentRecord <= records));
}

void WalkKey(Program& p, const Str& key, std::int64_t records) {
    std::int32_t first = FindFirstWord(p, key);
    const WordSearchState& s = p.words.state;
    FUZZ_CHECK(s.lastWord == key);
    CheckLookupState(s, first, records);
    if (s.currentRecord == -1) {
        FUZZ_CHECK(FindNextWord(p, key) == -1 && s.currentRecord == -1);
        return;
    }
    // Each next step moves one record on or ends the walk, so the list bounds it.
    for (std::int64_t steps = 0; s.currentRecord != -1; ++steps) {
        FUZZ_CHECK(steps <= records);
        std::int32_t before = s.currentRecord;
        std::int32_t next = FindNextWord(p, key);
        CheckLookupState(s, next, records);
        FUZZ_CHECK(s.currentRecord == -1 || s.currentRecord == before + 1);
    }
    FUZZ_CHECK(FindNextWord(p, key) == -1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parts = fuzz::SplitInput(data, size, 3);
    fuzz::FreshScratchDir({}, {kWordTreeFileName, kWordListFileName});
    fuzz::WriteBytes(kWordTreeFileName, parts[0]);
    fuzz::WriteBytes(kWordListFileName, parts[1]);
    const std::int64_t records = static_cast<std::int64_t>(parts[1].size()) / kWordRecordSize;

    auto p = std::make_unique<Program>();
    int descriptors = fuzz::LowestFreeDescriptor();
    try {
        OpenWordIndex(*p);
        for (const std::string& key : fuzz::Lines(parts[2], 16)) {
            WalkKey(*p, Str(key), records);
            ResetWordSearch(*p);
            FUZZ_CHECK(p->words.state.currentRecord == -2 && FindNextWord(*p, Str(key)) == -1);
        }
    } catch (const ProgramExit& e) {
        FUZZ_CHECK(e.status == kReadFault);
    }
    fuzz::CloseProgramFiles(*p);
    FUZZ_CHECK(fuzz::LowestFreeDescriptor() == descriptors);
    return 0;
}
