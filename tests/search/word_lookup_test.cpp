// Lookups on word index files made by the builder from one source with block
// fanouts 2, 3 and 24: every word and every prefix walks exactly the word
// list's records that begin with it, whatever the shape of the tree.
#include <gtest/gtest.h>

#include <set>

#include "builder.h"
#include "persian/text_order.h"
#include "platform/file_io.h"
#include "search/word_files.h"
#include "search/word_index.h"

namespace fehrest::test {
namespace {

// A hand-written part with a word longer than 16 letters (stored cut to 16)
// and a word that is a prefix of others, then a synthetic tail.
std::string Source() {
    std::string tsv =
        "level\tmain\tsub\tpart\ttext\n"
        "*\t1\t0\t0\tحکایت درویش\n"
        "/\t1\t1\t0\tدرویشی و پادشاه\n"
        ".\t1\t1\t1\tabcdefghijklmnopqrs\n"
        "=\t1\t1\t1\tباب 1، حکایت 2\n"
        "\t1\t1\t1\tدر حکایات\n";
    std::string synthetic = tools::SyntheticIndexSource(300, 7);
    // Renumber the synthetic mains after ours: drop its header row only.
    return tsv + synthetic.substr(synthetic.find('\n') + 1);
}

struct ListRecord {
    std::string word;  // the 16-byte field
    std::uint8_t mark;
    std::int32_t entry;
};

std::vector<ListRecord> ParseList(const std::string& list) {
    std::vector<ListRecord> out;
    for (std::size_t at = 0; at + 24 <= list.size(); at += 24)
        out.push_back({list.substr(at, 16), static_cast<std::uint8_t>(list[at + 16]),
                       std::stoi(list.substr(at + 17, 5))});
    return out;
}

class WordLookup : public InWorkDir, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        InWorkDir::SetUp();
        tools::BuildOutput out;
        tools::BuildError err;
        ASSERT_TRUE(tools::BuildFromSource(Source(), GetParam(), out, err)) << err.message;
        WriteTree(out.tree);
        WriteList(out.list);
        records = ParseList(out.list);
        ASSERT_GT(records.size(), 500u);
        OpenWordIndex(*program);
    }
    // The records (1-based numbers) whose word begins with key, by a scan.
    std::vector<std::int32_t> Expected(const std::string& key) const {
        std::vector<std::int32_t> numbers;
        if (key.size() > 16) return numbers;
        for (std::size_t i = 0; i < records.size(); ++i)
            if (records[i].word.compare(0, key.size(), key) == 0)
                numbers.push_back(static_cast<std::int32_t>(i + 1));
        return numbers;
    }
    // FindFirstWord then FindNextWord until -1, checking each step's state.
    std::vector<std::int32_t> Walk(const std::string& key) {
        const Str visual = ReverseText(Str(key));
        const WordSearchState& s = program->words.state;
        std::vector<std::int32_t> numbers;
        for (std::int32_t e = FindFirstWord(*program, visual); e != -1;
             e = FindNextWord(*program, visual)) {
            const ListRecord& r = records.at(s.currentRecord - 1);
            EXPECT_EQ(e, r.entry);
            EXPECT_EQ(s.wordLevel, r.mark);
            numbers.push_back(s.currentRecord);
        }
        EXPECT_EQ(s.wordLevel, '-');
        EXPECT_EQ(s.currentRecord, -1);
        EXPECT_EQ(s.lastWord, visual);
        return numbers;
    }
    std::vector<ListRecord> records;
};

std::string Trimmed(const std::string& field) {
    return field.substr(0, field.find(' '));
}

TEST_P(WordLookup, EveryWordAndEveryPrefixWalksItsRecords) {
    std::set<std::string> keys;
    for (const ListRecord& r : records) {
        const std::string word = Trimmed(r.word);
        for (std::size_t n = 1; n <= word.size(); ++n) keys.insert(word.substr(0, n));
    }
    for (const std::string& key : keys) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_EQ(Walk(key), Expected(key));
    }
}

TEST_P(WordLookup, KeysBeyondAndBetweenTheWordsFindNothing) {
    const std::string last = Trimmed(records.back().word);
    for (const std::string& key :
         {std::string("\x01"), std::string("\xFF\xFF"), last + "\xFF", std::string("ab\x01"),
          std::string("abcdefghijklmnopq"), std::string("abcdefghijklmnop") + "\x01"}) {
        SCOPED_TRACE(testing::PrintToString(key));
        EXPECT_TRUE(Walk(key).empty());
    }
}

TEST_P(WordLookup, SixteenBytesFindTheCutWordSeventeenNever) {
    EXPECT_EQ(Walk("abcdefghijklmnop"), Expected("abcdefghijklmnop"));
    EXPECT_EQ(Walk("abcdefghijklmnop").size(), 1u);
    EXPECT_TRUE(Walk("abcdefghijklmnopq").empty());
}

TEST_P(WordLookup, TheEmptyKeyIsAPrefixOfEverything) {
    EXPECT_EQ(FindFirstWord(*program, Str()), records[0].entry);
    EXPECT_EQ(program->words.state.currentRecord, 1);
    EXPECT_EQ(FindNextWord(*program, Str()), records[1].entry);
}

TEST_P(WordLookup, NextChangesNothingUnlessPositionedOnAMatch) {
    const WordSearchState& s = program->words.state;
    const Str visual = ReverseText(Str(Trimmed(records.back().word)));
    EXPECT_EQ(FindNextWord(*program, visual), -1);  // after the reset at opening
    EXPECT_EQ(s.currentRecord, -2);

    FindFirstWord(*program, visual);  // on to the last record of the list
    while (s.currentRecord > 0 && s.currentRecord < static_cast<std::int32_t>(records.size()))
        FindNextWord(*program, visual);
    EXPECT_EQ(s.currentRecord, static_cast<std::int32_t>(records.size()));
    EXPECT_EQ(FindNextWord(*program, visual), -1);
    EXPECT_EQ(s.currentRecord, -1);
    EXPECT_EQ(FindNextWord(*program, visual), -1);  // after it has returned -1 once
    EXPECT_EQ(s.currentRecord, -1);
    EXPECT_EQ(s.lastWord, visual);

    EXPECT_EQ(FindFirstWord(*program, Str("\x01")), -1);  // after a failed first
    EXPECT_EQ(FindNextWord(*program, Str("\x01")), -1);
    EXPECT_EQ(FindNextWord(*program, Str()), -1);

    ResetWordSearch(*program);
    EXPECT_EQ(FindNextWord(*program, Str()), -1);
    EXPECT_EQ(s.currentRecord, -2);
    EXPECT_EQ(s.wordLevel, '-');
    EXPECT_TRUE(s.lastWord.empty());
}

TEST_P(WordLookup, FirstReadsTheDescentAndOneRecordNextOneRecord) {
    const int levels = program->words.levels;
    if (GetParam() == 2) {
        EXPECT_GE(levels, 8);
    }
    for (const ListRecord& r : {records.front(), records[records.size() / 2], records.back()}) {
        const Str visual = ReverseText(Str(Trimmed(r.word)));
        ResetFileLayer();
        ASSERT_NE(FindFirstWord(*program, visual), -1);
        EXPECT_EQ(FileLayer().reads, levels);  // L - 1 blocks and one record
        EXPECT_EQ(FileLayer().bytesRead, 512 * (levels - 1) + 24);
        ResetFileLayer();
        FindNextWord(*program, visual);
        EXPECT_LE(FileLayer().reads, 1);
        EXPECT_LE(FileLayer().bytesRead, 24);
    }
}

INSTANTIATE_TEST_SUITE_P(Fanouts, WordLookup, ::testing::Values(2, 3, 24),
                         [](const auto& info) { return "Fanout" + std::to_string(info.param); });

}  // namespace
}  // namespace fehrest::test
