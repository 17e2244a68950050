// A working directory for the browser benchmarks: the three data files of the
// synthetic index of a given size and an empty TEMP/, as fehrest runs in.
#pragma once

#include "support/scenario.h"

namespace fehrest::bench {

inline constexpr int kBenchEntries = 32767;

void WriteSyntheticDataFiles(const test::TempDir& dir, int entries);

}  // namespace fehrest::bench
