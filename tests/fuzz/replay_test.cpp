// Replays a harness's seed corpus and every regression input through the same
// harness function the fuzzer runs, so an input that once crashed is checked by
// every normal test run. A crash ends the process; the input's name is written
// first so the failure names it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> InputsIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().filename().string()[0] != '.')
            files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

// A folder without inputs replays nothing and would pass on nothing.
void ReplayAll(const fs::path& dir) {
    const std::vector<fs::path> inputs = InputsIn(dir);
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << dir;
    for (const auto& file : inputs) {
        std::string bytes = fehrest::fuzz::ReadBytes(file.string());
        std::fprintf(stderr, "replay %s\n", file.c_str());
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
}

fs::path FuzzDir() {
    const char* source = std::getenv("FEHREST_SOURCE_DIR");
    return fs::path(source ? source : ".") / "tests" / "fuzz";
}

TEST(FEHREST_FUZZ_SUITE, SeedCorpus) {
    ReplayAll(FuzzDir() / "corpus" / FEHREST_FUZZ_HARNESS);
}

TEST(FEHREST_FUZZ_SUITE, RegressionInputs) {
    ReplayAll(FuzzDir() / "regressions" / FEHREST_FUZZ_HARNESS);
}

}  // namespace
