// Shared by the tools tests: the sample source and building in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "builder.h"
#include "support/scenario.h"

namespace fehrest::tools::test {

inline std::string SourceDir() {
    const char* dir = std::getenv("FEHREST_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

// The programs are built beside the tests, so the test's own directory is the
// fallback.
inline std::string BinDir() {
    if (const char* dir = std::getenv("FEHREST_BIN_DIR")) return dir;
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string(".") : self.parent_path().string();
}

inline const std::string& SampleSource() {
    static const std::string source =
        fehrest::test::ReadFile(SourceDir() + "/data/sample/index.tsv");
    return source;
}

inline BuildOutput BuildOrFail(const std::string& source, int fanout = kDefaultFanout) {
    BuildOutput out;
    BuildError err;
    EXPECT_TRUE(BuildFromSource(source, fanout, out, err))
        << "line " << err.line << " column " << err.column << ": " << err.message;
    return out;
}

// A source of the header row and the given entry lines.
inline std::string Source(const std::string& lines) {
    return "level\tmain\tsub\tpart\ttext\n" + lines;
}

}  // namespace fehrest::tools::test
