// The lines that the dumper decides from their bytes alone (nothing left to
// right in them, a byte shown where no left-to-right run can hold it, a
// number shown left of a Latin word that no run can put there, or numbers
// apart from Latin words and no brackets that may pair, which leaves one
// guess to try) read as the guessing search reads them: every reading and
// the first, over built titles, titles changed byte by byte, and lines of
// hostile bytes; and short lines whose readings turn on bracket sides and
// run places read as they always have.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "code_page_text.h"
#include "data_files.h"
#include "persian/code_page.h"
#include "tools_fixture.h"

namespace fehrest::tools::test {
namespace {

void ExpectReadAsSearched(const std::string& visual) {
    ASSERT_EQ(LogicalReadingsOfVisual(visual), SearchedReadingsOfVisual(visual, true))
        << testing::PrintToString(visual);
    ASSERT_EQ(LogicalOfVisual(visual), SearchedReadingsOfVisual(visual, false).front())
        << testing::PrintToString(visual);
}

using Readings = std::vector<std::string>;

// Each line's readings as they have always been, and as the search finds them.
void ExpectReadings(const std::vector<std::pair<std::string, Readings>>& cases) {
    for (const auto& [visual, readings] : cases) {
        EXPECT_EQ(LogicalReadingsOfVisual(visual), readings) << testing::PrintToString(visual);
        ExpectReadAsSearched(visual);
    }
}

std::vector<std::string> BuiltTitles() {
    std::vector<std::string> titles;
    for (const std::string& source : {SampleSource(), SyntheticIndexSource(600, 3)})
        for (const IndexRecordView& r : ReadIndexRecords(BuildOrFail(source).index))
            titles.emplace_back(TitleText(r));
    return titles;
}

// Bytes of every kind the decisions turn on: Persian letters, brackets,
// separators and terminators, blanks and the byte that stands for nothing;
// and Latin letters and both kinds of digit, which stand left to right.
std::string RightToLeftAndNeutralBytes() {
    std::string bytes =
        std::string(" ()[]{}<>,./:-+#$%!\"'\x8A\xFF\x01\x0D\x1B\x7F", 28) + std::string(3, '\0');
    for (int b = 0x80; b < 0x100; ++b)
        if (IsLetterByte(static_cast<std::uint8_t>(b))) bytes += static_cast<char>(b);
    return bytes;
}
const std::string kLeftToRightBytes = "abcxyzAZ0123456789\x80\x81\x85\x89";

// Each byte left to right with the given chance, so that lines with none,
// one or two of them, and lines full of them, all come.
std::string RandomLine(std::mt19937& random, double leftToRight,
                       const std::string& others = RightToLeftAndNeutralBytes()) {
    std::string line(std::uniform_int_distribution<int>(1, 40)(random), ' ');
    std::bernoulli_distribution takeLeftToRight(leftToRight);
    for (char& c : line) {
        const std::string& from = takeLeftToRight(random) ? kLeftToRightBytes : others;
        c = from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
    }
    return line;
}

TEST(ReadingOrder, BuiltTitlesReadAsSearched) {
    for (const std::string& title : BuiltTitles()) ExpectReadAsSearched(title);
}

// A built title with a few bytes put in or written over: it keeps the
// shape of a real line, so the changed ones often still lay out.
TEST(ReadingOrder, ChangedTitlesReadAsSearched) {
    std::mt19937 random(14);
    const std::string alphabet = RightToLeftAndNeutralBytes() + kLeftToRightBytes;
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (const std::string& title : BuiltTitles()) {
        for (int variant = 0; variant < 4; ++variant) {
            std::string line = title;
            const int changes = 1 + variant % 3;
            for (int k = 0; k < changes; ++k) {
                const std::size_t at =
                    std::uniform_int_distribution<std::size_t>(0, line.size())(random);
                if (variant % 2 == 0 || at == line.size())
                    line.insert(line.begin() + at, alphabet[pick(random)]);
                else
                    line[at] = alphabet[pick(random)];
            }
            ExpectReadAsSearched(line);
        }
    }
}

TEST(ReadingOrder, HostileLinesReadAsSearched) {
    std::mt19937 random(7);
    for (const double leftToRight : {0.0, 0.04, 0.15, 0.5})
        for (int i = 0; i < 4000; ++i) ExpectReadAsSearched(RandomLine(random, leftToRight));
}

// Brackets of one side only, or closing ones before opening ones, cannot
// pair: lines of them, with numbers, Latin letters, terminators and other
// neutrals, often have no reading at all.
TEST(ReadingOrder, LinesWhoseBracketsCannotPairReadAsSearched) {
    std::mt19937 random(11);
    const std::string sides[] = {"]]]]) ", "[[[[( ", "]){}[(", "  "};
    for (const std::string& brackets : sides) {
        const std::string others = brackets + "%%#+$.,:\x01\x0D\x1B\x8A\xFF\x90\x91\xE4";
        for (const double leftToRight : {0.15, 0.3, 0.5})
            for (int i = 0; i < 1500; ++i) {
                std::string line = RandomLine(random, leftToRight, others);
                // Closing brackets first, so that none follows an opening one.
                if (brackets == sides[2])
                    std::stable_partition(line.begin(), line.end(),
                                          [](char c) { return c != '[' && c != '(' && c != '{'; });
                ExpectReadAsSearched(line);
            }
    }
}

// Latin words and numbers, each stretch between Persian letters holding
// only one of the two (now and then both), among neutrals, terminators,
// brackets that cannot pair and the byte for nothing: each level is forced
// by the bytes, and many such lines have no reading; and brackets that may
// pair, which leave a choice. Short lines, so that lines with and without a
// reading both come often.
TEST(ReadingOrder, LinesWhoseNumbersStandApartFromLatinReadAsSearched) {
    std::mt19937 random(23);
    const std::string leftToRight[] = {"abxzAZ", "19\x85"};
    const std::string persian = "\x90\x91\x92\xE4";
    const std::string neutralSets[] = {"]]) .%#\x01\x1B", "[[( ,:+\x8A\xFF", "]){}[( ",
                                       std::string("  ]\0", 4), "[]() -"};
    for (const std::string& neutrals : neutralSets)
        for (const double persianShare : {0.0, 0.15, 0.3})
            for (int i = 0; i < 2000; ++i) {
                std::string line(std::uniform_int_distribution<int>(2, 12)(random), ' ');
                std::discrete_distribution<int> kind({0.4, 0.6 - persianShare, persianShare});
                std::bernoulli_distribution mixed(0.1);
                int stretch = i % 2;
                for (char& c : line) {
                    const int k = kind(random);
                    if (k == 2) stretch = 1 - stretch;
                    const std::string& from =
                        k == 0   ? leftToRight[mixed(random) ? 1 - stretch : stretch]
                        : k == 1 ? neutrals
                                 : persian;
                    c = from[std::uniform_int_distribution<std::size_t>(0,
                                                                        from.size() - 1)(random)];
                }
                if (neutrals == neutralSets[2])
                    std::stable_partition(line.begin(), line.end(),
                                          [](char c) { return c != '[' && c != '(' && c != '{'; });
                ExpectReadAsSearched(line);
            }
}

// A bracket outside every Latin run stands at level 1, so one shown closing
// there opens in the reading, and it pairs with a closing one of its kind
// that a Latin run further on holds: the pair would take a direction, so the
// line has no reading and reads as its first guess. A bracket of another
// kind, or none held in a run, leaves a reading; numbers apart from Latin
// words, with a Persian letter between, take no part in it, but terminators
// and separators join them.
TEST(ReadingOrder, ClosingBracketsBesideLatinReadAsTheyLayOut) {
    using namespace std::string_literals;
    // Octal escapes: \220 and \221 are Persian letters, \001 a control glyph.
    const std::vector<std::pair<std::string, Readings>> cases = {
        {"A]v]"s, {"[A]v"s}},
        {"z\001L]]\001\001n]]"s, {"[[z\001L]]\001\001n"s}},
        {"a]b \220]"s, {"[\220 a]b"s}},
        {"\220a]b]"s, {"[a]b\220"s}},
        {"a] b]"s, {"[a] b"s}},
        {"a]"s, {"[a"s}},
        {"]a]"s, {"[a["s}},
        {"x y]"s, {"[x y"s}},
        {"a]b"s, {"a]b"s}},
        {"a]b}"s, {"{a]b"s}},
        {"a)b]"s, {"[a)b"s}},
        {"a]\220b]"s, {"[b\220[a"s}},
        {"1]2]"s, {"[2[1"s}},
        {"1 2 ]"s, {"[ 2 1"s}},
        {"a]b]\2201]"s, {"[1\220[a]b"s}},
        {"2%\220a]b]"s, {"[a]b\220%2"s}},
        {"a]\2201%]"s, {"[1%\220[a"s}},
        {"1,2%"s, {"1,2%"s}},
    };
    ExpectReadings(cases);
}

// Every byte beside one of each kind, alone and between Persian letters, so
// that a byte taken for the wrong kind shows.
TEST(ReadingOrder, EveryByteBesideEachKindReadsAsSearched) {
    const char partners[] = {'\x90', '\x91', 'a', 'b', '1', '\x85', ' ',
                             '(',    ')',    ',', '+', '%', '\x8A', '\0'};
    for (int i = 0; i < 256; ++i) {
        const char b = static_cast<char>(i);
        for (const char p : partners)
            for (const std::string& line :
                 {std::string{b, p}, std::string{p, b, b}, std::string{b, p, b},
                  std::string{'\x92', b, p, '\x93'}, std::string{'\x92', p, b, '\x93'}})
                ExpectReadAsSearched(line);
    }
}

// The byte that stands for nothing shows only inside a left-to-right run.
TEST(ReadingOrder, ByteForNothingReadsByWhereItStands) {
    const std::string cases[] = {
        std::string("ab\0cd", 5),
        std::string("ab\0\x90\x91", 5),
        std::string("\x90\0ab", 4),
        std::string("a(b\0)\x90", 6),
        std::string("a (b \0) \x90", 9),
        std::string("\x90\x91\0\x92", 4),
        std::string("12\0"
                    "34",
                    5),
        std::string("a\0", 2),
        std::string("\0a", 2),
        std::string("x1%\0y", 5),
        std::string("x(a\0)", 5),
        std::string("x(a\0)\x90", 6),
        std::string("x(\x90 a\0)", 7),
        std::string("x[a\0)", 5),
        std::string("x)a\0(", 5),
    };
    for (const std::string& line : cases) ExpectReadAsSearched(line);
}

// A number left of a Latin letter: what stands on the number's left, what
// stands between the two (terminators join a number), and brackets that may
// or may not pair decide whether any reading lays it out.
TEST(ReadingOrder, NumberBeforeLatinReadsByWhatSurroundsIt) {
    using namespace std::string_literals;
    // Octal escapes: \220 and \344 are Persian letters, \205 a Persian digit.
    const std::string cases[] = {
        "1 a"s,         "1 \220a"s,    "\2201 a"s,    "a1 b"s,    "\220a1 b"s, "1%a"s,
        "1% a"s,        "1 %a"s,       "12 . a"s,     "\2051 a"s, "1\205 a"s,  "1\015a"s,
        "1\033\033ab"s, "\220 1 a"s,   "1 a]"s,       "1 ]a"s,    "]1 a"s,     "1 a["s,
        "(1 a)"s,       "(\2201 a)"s,  "(1 \220) a"s, "[1 ]a"s,   "1 ]a["s,    "a 1 b 2 c"s,
        "1 a 2 \220"s,  "\220 1 a 2"s, "1\0a"s,       "1 a\0b"s,  "a\0\0]"s,   "ab\0]c"s,
        "[a\0]"s,       "a\0]\344"s,   "1 a b"s,      "1,a"s,     "1+a"s,      "\344]]1 ]]a"s,
    };
    for (const std::string& line : cases) ExpectReadAsSearched(line);
}

// Readings that turn on which way a bracket faces and of which kind it is,
// and on where each run lands in the line: guesses of one line that differ
// only there must each be laid out on their own.
TEST(ReadingOrder, BracketsAndRunsReadAsTheyLayOut) {
    using namespace std::string_literals;
    // Octal escapes: \220 and \221 are Persian letters.
    const std::vector<std::pair<std::string, Readings>> cases = {
        {"1(a)"s, {"(a)1"s}},
        {"a)9("s, {")9(a"s, ")a)9"s}},
        {"z]9]"s, {"[9[z"s}},
        {"{a{9"s, {"9}a}"s}},
        {")a(z\221"s, {"\221a(z("s}},
        {"b)1(\221"s, {"\221)1(b"s, "\221)b)1"s}},
        {")1{b\221}"s, {"{\221b}1("s}},
        {" 1"s, {"1 "s}},
        {"%a"s, {"a%"s}},
        {"1\220"s, {"\2201"s}},
        {"\2209"s, {"9\220"s}},
    };
    ExpectReadings(cases);
}

}  // namespace
}  // namespace fehrest::tools::test
