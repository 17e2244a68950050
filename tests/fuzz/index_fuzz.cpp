// Fuzzes the index file through the browser: arbitrary bytes as "MELQ01.qdn",
// then drawing, navigation, entry reads, the level filter and level toggles,
// with the browser's invariants after every step. An index file of any shape
// is readable: no step may end the run.
//
// Input: the index file, then the step bytes, separated by the part marker.
#include "browse_ops.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fehrest;
    auto parts = fuzz::SplitInput(data, size, 2);
    fuzz::FreshScratchDir({}, {kIndexFileName});
    fuzz::WriteBytes(kIndexFileName, parts[0]);

    int descriptors = fuzz::LowestFreeDescriptor();
    static fuzz::BrowseRun run;
    fuzz::StartBrowsing(run);
    fuzz::Browse(run, parts[1], false);
    fuzz::FinishBrowsing(run);
    FUZZ_CHECK(fuzz::LowestFreeDescriptor() == descriptors);
    return 0;
}
