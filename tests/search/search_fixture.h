// A small index with its word files for the go-to-word and global search cases:
// the run state opened on them as start-up leaves it, in a fresh directory
// with TEMP/.
#pragma once

#include <string>
#include <vector>

#include "search/word_files.h"

namespace fehrest::test {

struct WordRec {
    std::string word;  // logical order
    char mark;
    int entry;  // 1-based
};

// A one-level tree (the root is the only leaf) over records sorted by word:
// each distinct word names its first record.
std::string OneLeafTree(const std::vector<WordRec>& records);
std::string WordList(const std::vector<WordRec>& records);

// The result file a search should leave: header, then 6-byte entries.
struct Written {
    std::int32_t record;
    char mark;
    int kind;
};
std::string ResultFileBytes(const std::string& phrase, const std::string& levelSet,
                            const std::vector<Written>& entries);

class SearchFixture : public InWorkDir {
  protected:
    // Writes the files and opens them as start-up does.
    void Open(const std::vector<Record>& index, const std::vector<WordRec>& words);
    void Type(const std::string& logical);  // puts the word on the search line
    std::string ResultFile(int n) const;
};

}  // namespace fehrest::test
