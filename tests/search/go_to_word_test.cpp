// Enter on the main window: the walk along the matches of one word, restarting
// on a new word, passing over levels not chosen, and the refusals.
#include "search/go_to_word.h"

#include <gtest/gtest.h>

#include "browser/index_store.h"
#include "records/program.h"
#include "search/small_index.h"
#include "search/word_index.h"

namespace fehrest::test {
namespace {

class GoToWordTest : public SearchFixture {
  protected:
    void SetUp() override {
        SearchFixture::SetUp();
        Open(SmallIndex(), SmallWords());
    }
    // One Enter; the entry position reached, or -1 when it was refused.
    std::int32_t Enter() {
        program->loop.keyLoop = true;
        program->loop.messageCode = 0;
        GoToWord(*program);
        return program->loop.keyLoop ? -1 : program->browser.slots[0].current;
    }
    const WordSearchState& state() const { return program->words.state; }
};

TEST_F(GoToWordTest, EachEnterVisitsTheNextMatchUntilNoneIsLeft) {
    Type("ab");
    EXPECT_EQ(Enter(), 3);
    EXPECT_EQ(state().foundEntry, 4);
    EXPECT_EQ(Enter(), 5);
    EXPECT_EQ(Enter(), 7);
    EXPECT_EQ(Enter(), 9);
    EXPECT_EQ(Enter(), 12);  // "abe" begins with "ab"
    EXPECT_EQ(program->console.bells, 0);
    // Used up: the bell and message 1, the window stays; and again, no wrap.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(Enter(), -1);
        EXPECT_EQ(program->loop.messageCode, 1);
        EXPECT_EQ(program->browser.slots[0].current, 12);
    }
    EXPECT_EQ(program->console.bells, 2);
}

TEST_F(GoToWordTest, AChangedWordStartsFromItsFirstMatch) {
    Type("ab");
    EXPECT_EQ(Enter(), 3);
    EXPECT_EQ(Enter(), 5);
    Type("a");
    EXPECT_EQ(Enter(), 0);  // "aa" first
    Type("ab");
    EXPECT_EQ(Enter(), 3);
}

TEST_F(GoToWordTest, MatchesOfLevelsNotChosenArePassedOver) {
    struct {
        const char* word;
        const char* levelSet;
        const char* extraSet;
        std::vector<std::int32_t> visits;  // then message 1
    } const cases[] = {
        {"ab", "*-----", "", {7}},
        {"ab", "./----", "", {3, 5, 9}},
        {"ab", "./----", "=", {3, 5, 9, 12}},
        {"abe", "./*---", " ", {}},     // the address mark only in the default extras
        {"abe", "------", " =", {12}},  // the extra set alone admits it
        {"x", "./----", " =", {}},
        {"abcdefghijklmnopq", "./*---", " =", {}},  // 17 bytes never match
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " with " + c.levelSet);
        ResetWordSearch(*program);
        program->levels.levelSet = c.levelSet;
        program->levels.extraSet = c.extraSet;
        Type(c.word);
        for (std::int32_t at : c.visits) EXPECT_EQ(Enter(), at);
        EXPECT_EQ(Enter(), -1);
        EXPECT_EQ(program->loop.messageCode, 1);
    }
}

TEST_F(GoToWordTest, EnterInAResultWindowIsRefusedAndKeepsTheWalk) {
    Type("ab");
    EXPECT_EQ(Enter(), 3);
    program->browser.currentSlot = 1;
    EXPECT_EQ(Enter(), -1);
    EXPECT_EQ(program->loop.messageCode, 3);
    EXPECT_EQ(program->console.bells, 1);
    EXPECT_EQ(state().currentRecord, 2);
    program->browser.currentSlot = 0;
    EXPECT_EQ(Enter(), 5);
}

TEST_F(GoToWordTest, EnterOnAnEmptyLineOnlyResets) {
    Type("ab");
    Enter();
    Type("");
    EXPECT_EQ(Enter(), -1);
    EXPECT_EQ(program->loop.messageCode, 0);
    EXPECT_EQ(program->console.bells, 0);
    EXPECT_EQ(state().currentRecord, -2);
    EXPECT_EQ(state().foundEntry, -1);
    EXPECT_TRUE(state().lastWord.empty());
}

// Entry 0 lies before the first entry, 16 and 40 past the last: each is not
// found, with the bell and message 1, and the window stays.
TEST_F(GoToWordTest, EntriesOutsideTheIndexAreNotFound) {
    WriteTree(OneLeafTree({{"q", '*', 0}, {"r", '*', 16}, {"s", '*', 40}}));
    WriteList(WordList({{"q", '*', 0}, {"r", '*', 16}, {"s", '*', 40}}));
    Program& p = *program;
    CloseFile(p.words.tree);
    CloseFile(p.words.list);
    OpenWordIndex(p);
    SeekEntry(p, 0, 2);
    for (const char* word : {"q", "r", "s"}) {
        Type(word);
        EXPECT_EQ(Enter(), -1) << word;
        EXPECT_EQ(p.loop.messageCode, 1);
        EXPECT_EQ(p.browser.slots[0].current, 2);
    }
    EXPECT_EQ(p.console.bells, 3);
}

// A thousand copies of a record: the next Enter goes on to the next entry.
TEST_F(GoToWordTest, RepeatedRecordsAreVisitedOnce) {
    std::vector<WordRec> words(1000, WordRec{"ab", '.', 4});
    words.push_back({"ab", '.', 6});
    WriteTree(OneLeafTree(words));
    WriteList(WordList(words));
    Program& p = *program;
    CloseFile(p.words.tree);
    CloseFile(p.words.list);
    OpenWordIndex(p);
    Type("ab");
    EXPECT_EQ(Enter(), 3);
    EXPECT_EQ(Enter(), 5);
    EXPECT_EQ(Enter(), -1);
}

}  // namespace
}  // namespace fehrest::test
