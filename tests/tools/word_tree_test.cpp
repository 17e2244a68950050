// The word tree of built indexes: the checker's invariants hold for every
// fanout, and a descent by the lookup rule (first key whose prefix is not
// below the word, then the leaf key that begins with it) finds every word
// and every prefix of it with all its records in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "data_files.h"
#include "dump.h"
#include "format/file_format.h"
#include "tools_fixture.h"
#include "word_index.h"

namespace fehrest::tools::test {
namespace {

std::string PrefixOf(std::string_view key, std::size_t n) {
    return std::string(key.substr(0, std::min(n, key.size())));
}

// The lookup rule on the tree bytes: the first word record that begins with
// k, 1-based, or -1.
int FindFirstRecord(const std::string& tree, const std::string& k) {
    const auto header = ReadTreeHeader(tree);
    auto block = ReadTreeBlock(tree, header->root);
    for (int level = 1; level < header->levels; ++level) {
        std::int32_t child = -1;
        for (const TreeEntryView& e : block->Entries())
            if (!WordLess(PrefixOf(e.key, k.size()), k)) {
                child = e.pointer;
                break;
            }
        if (child < 0) return -1;
        block = ReadTreeBlock(tree, child);
    }
    for (const TreeEntryView& e : block->Entries())
        if (PrefixOf(e.key, k.size()) == k) return e.pointer;
    return -1;
}

// Every record whose word begins with k, found by the lookup then stepping on.
std::vector<int> LookUp(const BuildOutput& out, const std::vector<WordRecordView>& words,
                        const std::string& k) {
    std::vector<int> found;
    for (int r = FindFirstRecord(out.tree, k); r >= 1 && r <= static_cast<int>(words.size()); ++r) {
        const std::string padded = out.list.substr(kWordRecordSize * (r - 1), kWordLength);
        if (padded.compare(0, k.size(), k) != 0) break;
        found.push_back(r);
    }
    return found;
}

std::vector<int> Scan(const std::vector<WordRecordView>& words, const std::string& k) {
    std::vector<int> found;
    for (std::size_t r = 0; r < words.size(); ++r)
        if (words[r].word.compare(0, k.size(), k) == 0) found.push_back(static_cast<int>(r + 1));
    return found;
}

class WordTree : public ::testing::TestWithParam<int> {};

TEST_P(WordTree, TheSampleTreeKeepsEveryInvariant) {
    const BuildOutput out = BuildOrFail(SampleSource(), GetParam());
    const std::vector<std::string> violations = CheckDataFiles(out.index, out.tree, out.list);
    EXPECT_TRUE(violations.empty()) << violations.front();
    // Fanout 2 makes a deep tree, which is what it is for.
    if (GetParam() == 2) {
        EXPECT_GE(ReadTreeHeader(out.tree)->levels, 10);
    }
}

TEST_P(WordTree, TheLookupRuleFindsEveryWordAndPrefixWithAllItsRecords) {
    const BuildOutput out = BuildOrFail(SampleSource(), GetParam());
    const std::vector<WordRecordView> words = ReadWordRecords(out.list);
    std::set<std::string> keys;
    for (const WordRecordView& w : words)
        for (std::size_t n = 1; n <= w.word.size(); ++n) keys.emplace(w.word.substr(0, n));
    for (const std::string& k : keys)
        ASSERT_EQ(LookUp(out, words, k), Scan(words, k)) << "key of " << k.size() << " bytes";
    // Words that are in no entry are not found.
    EXPECT_EQ(FindFirstRecord(out.tree, "\xFE\xFE\xFE"), -1);
    EXPECT_EQ(FindFirstRecord(out.tree, std::string(17, '\x93')), -1);
}

INSTANTIATE_TEST_SUITE_P(Fanouts, WordTree, ::testing::Values(2, 3, 24));

// Numbers, Latin words and brackets side by side can lay out alike from two
// reading orders, or scatter a word's bytes over the line; the check must
// not take such built titles for faults.
TEST(WordTreeCheck, TitlesWithoutOneCertainReadingOrderPassTheCheck) {
    const BuildOutput out =
        BuildOrFail(Source("*\t1\t0\t0\tمی‌رود : باب abc#5\n"
                           "=\t1\t0\t0\t[x]۱۲-۱۳ ۳/۴) abc ( :باب la )\n"
                           "=\t1\t0\t0\tگل . باب {b} \"q\"ـ ۱۲ a1\n"
                           "=\t1\t0\t0\tx ب y (۱۲) b}۳/۴ ۱۲)آب\n"));
    const std::vector<std::string> violations = CheckDataFiles(out.index, out.tree, out.list);
    EXPECT_TRUE(violations.empty()) << violations.front();
}

// The synthetic indexes at the browser's size and at the builder's limit.
class WordTreeScale : public ::testing::TestWithParam<int> {};

TEST_P(WordTreeScale, TheSyntheticIndexHasItsSizeASpreadOfWordsAndPassesTheCheck) {
    const int entries = GetParam();
    const BuildOutput out = BuildOrFail(SyntheticIndexSource(entries, 1));
    EXPECT_EQ(out.entries, entries);
    const std::vector<std::string> violations = CheckDataFiles(out.index, out.tree, out.list);
    EXPECT_TRUE(violations.empty()) << violations.front();
    std::map<std::string, int> perWord;
    for (const WordRecordView& w : ReadWordRecords(out.list)) ++perWord[std::string(w.word)];
    int most = 0, rare = 0;
    for (const auto& [word, n] : perWord) {
        most = std::max(most, n);
        rare += n <= 3;
    }
    EXPECT_GT(most, entries / 16) << "the commonest word stands in thousands of entries";
    EXPECT_GT(rare, 500) << "and many words in only a few";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WordTreeScale, ::testing::Values(32767, 99999));

}  // namespace
}  // namespace fehrest::tools::test
