// Golden files compared and written.
#include "support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fehrest::test {

// The path is taken below FEHREST_SOURCE_DIR, or below the current directory when that is unset.
// An empty FEHREST_GOLDEN_WRITE counts as unset.
void ExpectGolden(const std::string& made, const std::string& path) {
    const char* source = std::getenv("FEHREST_SOURCE_DIR");
    const std::string file = std::string(source ? source : ".") + "/" + path;
    const char* write = std::getenv("FEHREST_GOLDEN_WRITE");
    if (write != nullptr && *write != '\0') {
        std::ofstream(file) << made;
        // GTEST_SKIP returns from this function only: the caller's later statements still run.
        GTEST_SKIP() << "wrote " << file;
    }
    std::ifstream in(file);
    // A missing golden file ends the comparison here instead of being read as empty text.
    ASSERT_TRUE(in) << "no " << file;
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(made, golden.str()) << "what the test made differs from " << path
                                  << "; if that is meant, make it anew with "
                                  << "FEHREST_GOLDEN_WRITE=1 and commit it with the change";
}

}  // namespace fehrest::test
