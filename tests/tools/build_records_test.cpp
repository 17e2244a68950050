// The bytes fehrest-build writes for a tiny source, against expectations
// worked out by hand from the code page: alef with madda, lam-alef, the four
// forms of ain, ghain, heh and yeh, a ZWNJ, a number, a Latin word, and a
// text that wraps onto a continuation line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "format/file_format.h"
#include "tools_fixture.h"

namespace fehrest::tools::test {
namespace {

std::string Hex(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s.push_back(static_cast<char>(b));
    return s;
}

std::string Reversed(const std::string& s) {
    return {s.rbegin(), s.rend()};
}

const std::string kTiny = Source(
    "*\t1\t0\t0\tآسمان\n"
    "/\t1\t1\t0\tسلام علی\n"
    ".\t1\t1\t1\tعلم بعد شمع غم مغز تیغ هم شهر راه به\n"
    ".\t1\t1\t2\tیک سیم کی پای\n"
    "=\t1\t1\t2\tمی‌رود 12 Golestan\n"
    "*\t2\t0\t0\tکتاب کتاب کتاب کتاب کتاب کتاب کتاب کتاب کتاب کتاب کتاب کتاب کتاب کتاب کتاب "
    "کتاب\n");

// Logical-order words of the tiny source, by hand.
const std::string kAsman = Hex({0x8D, 0xA8, 0xF5, 0x91, 0xF6});  // alef with madda is 8D
const std::string kSalam = Hex({0xA8, 0xF3, 0x91, 0xF4});        // lam-alef as F3 91
const std::string kAli = Hex({0xE4, 0xF3, 0xFC});
const std::string kMiravad = Hex({0xF5, 0xFC, 0xA4, 0xF8, 0xA2});  // final yeh before the ZWNJ
const std::string kKetab = Hex({0xEE, 0x97, 0x91, 0x92});

const std::string kFormsLine = Hex(
    {0xE4, 0xF3, 0xF4, ' ',  0x93, 0xE3, 0xA2, ' ',  0xAA, 0xF5, 0xE2, ' ',  // ain ini, med, fin
     0xE8, 0xF4, ' ',  0xF5, 0xE7, 0xA5, ' ',  0x97, 0xFE, 0xE6, ' ',        // ghain
     0xFB, 0xF4, ' ',  0xAA, 0xFA, 0xA4, ' ',  0xA4, 0x90, 0xF9, ' ',        // heh ini, med, iso
     0x93, 0xF9});                                                           // heh final
const std::string kYehLine = Hex({0xFE, 0xED, ' ', 0xA8, 0xFE, 0xF4, ' ', 0xEE, 0xFC, ' ', 0x95,
                                  0x91, 0xFD});  // yeh initial, medial, final, isolated

std::string Record(const std::string& visual, char mark, const char* numbers) {
    return std::string(kTitleEnd - visual.size(), ' ') + visual + ' ' + mark + numbers + "\r\n";
}

std::string WordRecord(const std::string& word, char mark, int entry) {
    std::string n = std::to_string(entry);
    return word + std::string(kWordLength - word.size(), ' ') + mark +
           std::string(5 - n.size(), ' ') + n + "\r\n";
}

TEST(BuildRecords, IndexRecordsOfTinySource) {
    const BuildOutput out = BuildOrFail(kTiny);
    const std::string latinLine =
        std::string("Golestan ") + Hex({0x81, 0x82}) + ' ' + Reversed(kMiravad);
    std::string ketabs = kKetab;
    for (int i = 1; i < 15; ++i) ketabs += ' ' + kKetab;  // 74 bytes; a 16th word would not fit
    const std::vector<std::string> expected = {
        Record(Reversed(kAsman), '*', "    1  0  0"),
        Record(Reversed(kSalam + ' ' + kAli), '/', "    1  1  0"),
        Record(Reversed(kFormsLine), '.', "    1  1  1"),
        Record(Reversed(kYehLine), '.', "    1  1  2"),
        Record(latinLine, '=', "    1  1  2"),
        Record(Reversed(ketabs), '*', "    2  0  0"),
        Record(Reversed(kKetab), ' ', "    2  0  0"),
    };
    ASSERT_EQ(out.index.size(), expected.size() * kIndexRecordLength);
    EXPECT_EQ(out.entries, 7);
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(out.index.substr(i * kIndexRecordLength, kIndexRecordLength), expected[i])
            << "record " << i + 1;
}

TEST(BuildRecords, WordListOfTinySourceIsSortedByBytesThenEntry) {
    const BuildOutput out = BuildOrFail(kTiny);
    const std::vector<std::string> expected = {
        WordRecord("Golestan", '=', 5),
        WordRecord(Hex({0x81, 0x82}), '=', 5),
        WordRecord(kAsman, '*', 1),
        WordRecord(Hex({0x93, 0xE3, 0xA2}), '.', 3),
        WordRecord(Hex({0x93, 0xF9}), '.', 3),
        WordRecord(Hex({0x95, 0x91, 0xFD}), '.', 4),
        WordRecord(Hex({0x97, 0xFE, 0xE6}), '.', 3),
        WordRecord(Hex({0xA4, 0x90, 0xF9}), '.', 3),  // alef after reh stands alone
        WordRecord(kSalam, '/', 2),
        WordRecord(Hex({0xA8, 0xFE, 0xF4}), '.', 4),
        WordRecord(Hex({0xAA, 0xF5, 0xE2}), '.', 3),
        WordRecord(Hex({0xAA, 0xFA, 0xA4}), '.', 3),
        WordRecord(Hex({0xE4, 0xF3, 0xF4}), '.', 3),
        WordRecord(kAli, '/', 2),
        WordRecord(Hex({0xE8, 0xF4}), '.', 3),
        WordRecord(kKetab, '*', 6),  // one record per entry, however often it stands there
        WordRecord(kKetab, ' ', 7),
        WordRecord(Hex({0xEE, 0xFC}), '.', 4),
        WordRecord(Hex({0xF5, 0xE7, 0xA5}), '.', 3),
        WordRecord(kMiravad, '=', 5),
        WordRecord(Hex({0xFB, 0xF4}), '.', 3),
        WordRecord(Hex({0xFE, 0xED}), '.', 4),
    };
    std::string all;
    for (const std::string& r : expected) all += r;
    EXPECT_EQ(out.list, all);
}

TEST(BuildRecords, WordTreeOfTinySourceIsOneLeaf) {
    const BuildOutput out = BuildOrFail(kTiny);
    ASSERT_EQ(out.tree.size(), 2u * kWordBlockSize);
    std::string header(kWordBlockSize, '\0');
    header[kLevelsOffset] = 1;
    header[4] = 1;  // the root, block 1, at 8 x 1 - 4
    EXPECT_EQ(out.tree.substr(0, kWordBlockSize), header);
    const std::string leaf = out.tree.substr(kWordBlockSize);
    EXPECT_EQ(leaf[0], 21);  // 22 records, 21 distinct words
    EXPECT_EQ(leaf[1], 0);
    const int pointers[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                            12, 13, 14, 15, 16, 18, 19, 20, 21, 22};
    for (int i = 0; i < 21; ++i) {
        const std::string entry = leaf.substr(2 + kTreeEntrySize * i, kTreeEntrySize);
        const std::string word = out.list.substr(kWordRecordSize * (pointers[i] - 1), kWordLength);
        EXPECT_EQ(entry.substr(1, entry[0]), word.substr(0, word.find(' '))) << "entry " << i + 1;
        EXPECT_EQ(entry.substr(kTreeEntryPointer), Hex({pointers[i], 0, 0, 0}))
            << "entry " << i + 1;
    }
    EXPECT_EQ(leaf.substr(2 + kTreeEntrySize * 21),
              std::string(kWordBlockSize - 2 - kTreeEntrySize * 21, '\0'));
}

TEST(BuildRecords, BracketsOfRightToLeftTextAreMirroredAndWordsStripped) {
    const BuildOutput out = BuildOrFail(Source(".\t3\t2\t1\t(باب) ۱۲؟\n"));
    // Reading right to left: "(", bab, ")", blank, 12, "?"; drawn left to right the
    // question mark comes first and the brackets face the word they hold.
    const std::string visual = Hex({0x8C, 0x81, 0x82, ' ', '(', 0x92, 0x91, 0x93, ')'});
    EXPECT_EQ(out.index, Record(visual, '.', "    3  2  1"));
    EXPECT_EQ(out.list,
              WordRecord(Hex({0x81, 0x82}), '.', 1) + WordRecord(Hex({0x93, 0x91, 0x92}), '.', 1));
}

TEST(BuildRecords, LongWordsAreCutTo16BytesInTheWordIndex) {
    const BuildOutput out = BuildOrFail(Source("*\t1\t0\t0\tابابابابابابابابابا\n"));
    ASSERT_EQ(out.list.size(), static_cast<std::size_t>(kWordRecordSize));
    EXPECT_EQ(out.list.substr(0, 4), Hex({0x90, 0x93, 0x91, 0x93}));
    EXPECT_EQ(out.list[kWordMarkOffset], '*');
    EXPECT_EQ(out.tree[kWordBlockSize + 2], 16);
}

TEST(BuildRecords, EmptySourceGivesEmptyFilesAndAnEmptyRoot) {
    const BuildOutput out = BuildOrFail(Source(""));
    EXPECT_TRUE(out.index.empty());
    EXPECT_TRUE(out.list.empty());
    ASSERT_EQ(out.tree.size(), 2u * kWordBlockSize);
    EXPECT_EQ(out.tree[kWordBlockSize], 0);
}

}  // namespace
}  // namespace fehrest::tools::test
