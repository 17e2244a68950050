// The lines that the dumper decides from their bytes alone (nothing left to
// right in them, or a byte shown where no left-to-right run can hold it) read
// as the guessing search reads them: every reading and the first, over built
// titles, titles changed byte by byte, and lines of hostile bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>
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
    std::string bytes = std::string(" ()[]{}<>,./:-+#$%!\"'\x8A\xFF", 24) + std::string(3, '\0');
    for (int b = 0x80; b < 0x100; ++b)
        if (IsLetterByte(static_cast<std::uint8_t>(b))) bytes += static_cast<char>(b);
    return bytes;
}
const std::string kLeftToRightBytes = "abcxyzAZ0123456789\x80\x81\x85\x89";

// Each byte left to right with the given chance, so that lines with none,
// one or two of them, and lines full of them, all come.
std::string RandomLine(std::mt19937& random, double leftToRight) {
    static const std::string others = RightToLeftAndNeutralBytes();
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
    };
    for (const std::string& line : cases) ExpectReadAsSearched(line);
}

}  // namespace
}  // namespace fehrest::tools::test
