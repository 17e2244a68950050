// Golden files: what a test makes, compared with a file kept in the source
// tree. A change meant to alter it makes the file anew with
// FEHREST_GOLDEN_WRITE=1 set for the test; commit the file with the change.
#pragma once

#include <string>

namespace fehrest::test {

// Compares made with the file at path (below the source tree); with
// FEHREST_GOLDEN_WRITE set, writes the file instead and skips the test.
void ExpectGolden(const std::string& made, const std::string& path);

}  // namespace fehrest::test
