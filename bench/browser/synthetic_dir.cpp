// The synthetic working directory of the browser benchmarks.
#include "synthetic_dir.h"

#include <filesystem>
#include <stdexcept>

#include "builder.h"

namespace fehrest::bench {

// Generates the synthetic index source, builds it in memory and writes the resulting index, tree
// and list under fixed names in dir, then adds TEMP. A failed build throws before any of these
// files is written.
void WriteSyntheticDataFiles(const test::TempDir& dir, int entries) {
    tools::BuildOutput out;
    tools::BuildError err;
    if (!tools::BuildFromSource(tools::SyntheticIndexSource(entries), tools::kDefaultFanout, out,
                                err))
        throw std::runtime_error("synthetic index: " + err.message);
    test::WriteFile(dir.File("MELQ01.qdn"), out.index);
    test::WriteFile(dir.File("melq02.qdn"), out.tree);
    test::WriteFile(dir.File("MELQ03.qdn"), out.list);
    std::filesystem::create_directory(dir.File("TEMP"));
}

}  // namespace fehrest::bench
