// The word index on hand-laid files: a small two-level tree walked byte for
// byte, and corrupt or hostile files, each ending in the stated way and never
// reading outside a block or looping.
#include <gtest/gtest.h>

#include "persian/text_order.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "search/word_files.h"
#include "search/word_index.h"

namespace fehrest::test {
namespace {

Str Visual(const std::string& logical) {
    return ReverseText(Str(logical));
}

// Words "ab" "abc" "abd" "b" "bc", two to a leaf; the root holds each leaf's
// greatest key.
std::string GoodList() {
    return WordRecordBytes("ab", '*', 1) + WordRecordBytes("abc", '/', 2) +
           WordRecordBytes("abd", '.', 3) + WordRecordBytes("b", '=', 4) +
           WordRecordBytes("bc", ' ', 5);
}

std::string GoodTree() {
    return TreeHeaderBlock(2, 1) + TreeBlock({{"abc", 2}, {"b", 3}, {"bc", 4}}) +
           TreeBlock({{"ab", 1}, {"abc", 2}}) + TreeBlock({{"abd", 3}, {"b", 4}}) +
           TreeBlock({{"bc", 5}});
}

using WordIndexFiles = InWorkDir;

TEST_F(WordIndexFiles, HandLaidTreeWalksEveryMatchInListOrder) {
    WriteTree(GoodTree());
    WriteList(GoodList());
    OpenWordIndex(*program);
    const WordSearchState& s = program->words.state;
    EXPECT_EQ(s.currentRecord, -2);
    EXPECT_EQ(s.wordLevel, '-');

    EXPECT_EQ(FindFirstWord(*program, Visual("ab")), 1);
    EXPECT_EQ(s.wordLevel, '*');
    EXPECT_EQ(s.currentRecord, 1);
    EXPECT_EQ(s.lastWord, Visual("ab"));
    EXPECT_EQ(FindNextWord(*program, Visual("ab")), 2);
    EXPECT_EQ(FindNextWord(*program, Visual("ab")), 3);
    EXPECT_EQ(s.wordLevel, '.');
    EXPECT_EQ(FindNextWord(*program, Visual("ab")), -1);
    EXPECT_EQ(s.wordLevel, '-');
    EXPECT_EQ(s.currentRecord, -1);

    EXPECT_EQ(FindFirstWord(*program, Visual("bc")), 5);  // the last leaf, the last record
    EXPECT_EQ(FindNextWord(*program, Visual("bc")), -1);
    EXPECT_EQ(FindFirstWord(*program, Visual("c")), -1);   // above every key: no child qualifies
    EXPECT_EQ(FindFirstWord(*program, Visual("aa")), -1);  // below every key: no leaf match
    EXPECT_EQ(s.lastWord, Visual("aa"));
}

TEST_F(WordIndexFiles, LookupsReadOnlyTheDescentAndOneRecord) {
    WriteTree(GoodTree());
    WriteList(GoodList());
    OpenWordIndex(*program);
    ResetFileLayer();
    FindFirstWord(*program, Visual("abd"));
    EXPECT_EQ(FileLayer().reads, 2);  // L - 1 = 1 block, one record
    EXPECT_EQ(FileLayer().bytesRead, 512 + 24);
    ResetFileLayer();
    FindNextWord(*program, Visual("a"));
    EXPECT_EQ(FileLayer().reads, 1);
    EXPECT_EQ(FileLayer().bytesRead, 24);
}

struct CorruptCase {
    const char* defect;
    std::string tree;
    std::string list;
    const char* lookup;  // nullptr: the open fails; else FindFirstWord of it fails
    int status;
};

std::vector<CorruptCase> CorruptCases() {
    const std::string list = GoodList();
    const std::string leaf = TreeBlock({{"ab", 1}});
    return {
        {"header shorter than a block", std::string(100, '\0'), list, nullptr, 100},
        {"L of 0", TreeHeaderBlock(0, 1) + leaf, list, nullptr, 100},
        {"L of 65 puts the root beyond the header", TreeHeaderBlock(65, 1) + leaf, list, nullptr,
         100},
        {"root beyond the file", TreeHeaderBlock(1, 7) + leaf, list, nullptr, 100},
        {"root the header block", TreeHeaderBlock(1, 0) + leaf, list, nullptr, 100},
        {"root negative", TreeHeaderBlock(1, -1) + leaf, list, nullptr, 100},
        {"root block cut short", TreeHeaderBlock(1, 1) + leaf.substr(0, 300), list, nullptr, 100},
        {"root count negative", TreeHeaderBlock(1, 1) + TreeBlock({{"ab", 1}}, 0xFFFF), list,
         nullptr, 100},
        {"root count 25", TreeHeaderBlock(1, 1) + TreeBlock({{"ab", 1}}, 25), list, nullptr, 100},
        {"root key of 17 bytes", TreeHeaderBlock(1, 1) + TreeBlock({{"abcdefghijklmnopq", 1}}),
         list, nullptr, 100},
        {"child count 25", TreeHeaderBlock(2, 1) + TreeBlock({{"b", 2}}) + TreeBlock({}, 25), list,
         "ab", 100},
        {"child key length 200",
         TreeHeaderBlock(2, 1) + TreeBlock({{"b", 2}}) +
             TreeBlock({{"ab", 1}, {std::string(200, 'x'), 1}}),
         list, "ab", 100},
        {"child beyond the file", TreeHeaderBlock(2, 1) + TreeBlock({{"b", 9}}), list, "ab", 100},
        {"child the header block", TreeHeaderBlock(2, 1) + TreeBlock({{"b", 0}}), list, "ab", 100},
        {"child negative", TreeHeaderBlock(2, 1) + TreeBlock({{"b", -3}}), list, "ab", 100},
        {"word record beyond the list", TreeHeaderBlock(1, 1) + TreeBlock({{"ab", 6}}), list, "ab",
         100},
        {"word record negative", TreeHeaderBlock(1, 1) + TreeBlock({{"ab", -1}}), list, "ab", 100},
        {"word record cut short", TreeHeaderBlock(1, 1) + TreeBlock({{"ab", 1}}),
         list.substr(0, 20), "ab", 100},
    };
}

TEST_F(WordIndexFiles, CorruptFilesEndInAReadFault) {
    for (const CorruptCase& c : CorruptCases()) {
        SCOPED_TRACE(c.defect);
        WriteTree(c.tree);
        WriteList(c.list);
        Program fresh;
        if (c.lookup == nullptr) {
            EXPECT_EQ(ExitStatus([&] { OpenWordIndex(fresh); }), c.status);
        } else {
            ASSERT_EQ(ExitStatus([&] { OpenWordIndex(fresh); }), -1);
            EXPECT_EQ(ExitStatus([&] { FindFirstWord(fresh, Visual(c.lookup)); }), c.status);
        }
        CloseProgramFiles(fresh);
    }
}

TEST_F(WordIndexFiles, MissingFilesEndWithFileNotFound) {
    EXPECT_EQ(ExitStatus([&] { OpenWordIndex(*program); }), kFileNotFound);
    WriteTree(GoodTree());
    Program fresh;
    EXPECT_EQ(ExitStatus([&] { OpenWordIndex(fresh); }), kFileNotFound);
}

TEST_F(WordIndexFiles, ARootThatNamesItselfDescendsOnlyLMinusOneTimes) {
    // Every level's only entry leads back to block 1: a cycle that a descent
    // bounded by the level count leaves after 63 reads.
    WriteTree(TreeHeaderBlock(64, 1) + TreeBlock({{"ab", 1}}));
    WriteList(GoodList());
    OpenWordIndex(*program);
    ResetFileLayer();
    EXPECT_EQ(FindFirstWord(*program, Visual("ab")), 1);
    EXPECT_EQ(FileLayer().reads, 63 + 1);
}

// A record that names no entry of the index (0, negative, no number, past
// the last) ends the lookup as no match would; one that does is returned.
TEST_F(WordIndexFiles, RecordsNamingNoEntryAreNotFound) {
    struct {
        std::string entry;
        std::int32_t expected;
    } const cases[] = {{"0", -1},     {"-5", -1},    {"1x", -1},  {"", -1},
                       {"99999", -1}, {"   10", 10}, {"  +7", 7}, {"11", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        WriteTree(TreeHeaderBlock(1, 1) + TreeBlock({{"ab", 1}, {"b", 0}}));
        WriteList(WordRecordBytes("ab", '*', c.entry) + WordRecordBytes("abc", '*', c.entry) +
                  std::string(10, 'z'));  // a record cut short ends the list
        Program fresh;
        fresh.browser.slots[0].entryCount = 10;
        OpenWordIndex(fresh);
        EXPECT_EQ(FindFirstWord(fresh, Visual("ab")), c.expected);
        EXPECT_EQ(fresh.words.state.wordLevel, c.expected > 0 ? '*' : '-');
        EXPECT_EQ(FindNextWord(fresh, Visual("ab")), c.expected);
        EXPECT_EQ(FindNextWord(fresh, Visual("ab")), -1);
        // A leaf pointer of 0 names no record: not found.
        EXPECT_EQ(FindFirstWord(fresh, Visual("b")), -1);
        EXPECT_EQ(fresh.words.state.currentRecord, -1);
        CloseProgramFiles(fresh);
    }
}

// Copies of a record (the same word in the same entry) are taken once, so a
// list of a thousand copies costs one step; the same word in another entry,
// or another word in the same entry, is a record of its own.
TEST_F(WordIndexFiles, RepeatedRecordsAreTakenOnce) {
    std::string list;
    for (int i = 0; i < 1000; ++i) list += WordRecordBytes("ab", '*', "3");
    list += WordRecordBytes("ab", '*', "4") + WordRecordBytes("ab", '*', "4") +
            WordRecordBytes("abc", '*', "4") + WordRecordBytes("ab", '*', "3");
    WriteTree(TreeHeaderBlock(1, 1) + TreeBlock({{"ab", 1}}));
    WriteList(list);
    OpenWordIndex(*program);
    std::vector<std::int32_t> entries, records;
    for (std::int32_t e = FindFirstWord(*program, Visual("ab")); e != -1;
         e = FindNextWord(*program, Visual("ab"))) {
        entries.push_back(e);
        records.push_back(program->words.state.currentRecord);
    }
    EXPECT_EQ(entries, (std::vector<std::int32_t>{3, 4, 4, 3}));
    EXPECT_EQ(records, (std::vector<std::int32_t>{1, 1001, 1003, 1004}));
}

}  // namespace
}  // namespace fehrest::test
