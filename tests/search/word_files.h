// Word index files laid out byte by byte for tests: tree blocks of 21-byte
// entries, the header block, and 24-byte word records; and a test fixture that
// runs each case in a fresh working directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "records/program.h"
#include "support/scenario.h"

namespace fehrest::test {

struct TreeKey {
    std::string key;  // logical order; more than 16 bytes only for corrupt cases
    std::int32_t pointer = 0;
};

std::string Int32Bytes(std::int32_t v);
// Block 0: L at offset 3 and the root's number at 8 L - 4.
std::string TreeHeaderBlock(int levels, std::int32_t root);
// A tree block; count overrides the entry count written (for corrupt blocks).
std::string TreeBlock(const std::vector<TreeKey>& keys, int count = -1);
// A word record: the word padded with blanks to 16 bytes, the level mark, the
// entry number right-aligned in 5 bytes, and a line end.
std::string WordRecordBytes(const std::string& word, char mark, const std::string& entry);
std::string WordRecordBytes(const std::string& word, char mark, int entry);

// Closes every file the run state holds open (the run itself never does).
void CloseProgramFiles(Program& p);

// An entry count under which every entry number of a word record names an
// entry, for lookups without an index file.
inline constexpr std::int32_t kEveryEntry = 99999;

// Each case in a fresh working directory; program is a fresh run state.
class InWorkDir : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::string File(const std::string& name) const { return dir.File(name); }
    void WriteTree(const std::string& bytes) const;
    void WriteList(const std::string& bytes) const;

    TempDir dir;
    std::string back;
    std::unique_ptr<Program> program = std::make_unique<Program>();
};

}  // namespace fehrest::test
