// Repetition, justification, trimming and padding, at the edges where a
// length-prefixed string cuts or a width is already met.
#include "text/string_utils.h"

#include <gtest/gtest.h>

namespace fehrest {
namespace {

// Checks the string helpers against literal results, chiefly where a result reaches the 255-byte
// limit of a Str or a width is zero or already met. Most tests walk a table of cases and print the
// input when one fails. Positions given to at1 count from 1, so in a run of "ab" the odd
// positions, 255 among them, hold 'a'.
TEST(StringUtils, Replicate) {
    EXPECT_EQ(Replicate(Bytes({0xC4}), 93), Str(std::string(93, '\xC4')));
    EXPECT_EQ(Replicate("ab", 200).size(), 255);
    EXPECT_EQ(Replicate("ab", 200).at1(255), 'a');
    EXPECT_EQ(Replicate("ab", 0), Str());
    EXPECT_EQ(Replicate("", 255), Str());
    EXPECT_EQ(Replicate("xyz", 2), Str("xyzxyz"));
}

TEST(StringUtils, RightJustify) {
    struct Case {
        Str s;
        std::uint8_t width;
        Str want;
    };
    // A text wider than the field loses its front and keeps its end: "abcdef" in 3 is "def".
    const Case cases[] = {
        {"abc", 5, "  abc"}, {"abc", 3, "abc"}, {"abcdef", 3, "def"},
        {"", 4, "    "},     {"abc", 0, ""},    {"", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(RightJustify(c.s, c.width), c.want) << c.s.str();
    EXPECT_EQ(RightJustify("a", 255).size(), 255);
}

TEST(StringUtils, TrimSpaces) {
    struct Case {
        Str s, want;
    };
    const Case cases[] = {
        {"  a b  ", "a b"},
        {"     ", ""},
        {"", ""},
        {"x", "x"},
        {" x", "x"},
        {"x ", "x"},
        {Bytes({0xFF, 'a', 0x09}), Bytes({0xFF, 'a', 0x09})},  // only 0x20 is a space
    };
    for (const Case& c : cases) EXPECT_EQ(TrimSpaces(c.s), c.want) << '[' << c.s.str() << ']';
}

TEST(StringUtils, PadLeftAndPadRight) {
    struct Case {
        Str s;
        std::uint8_t width;
        Str fill, left, right;
    };
    const Case cases[] = {
        {"ab", 5, "-", "---ab", "ab---"},
        {"ab", 5, "xy", "xyxyxyab", "abxyxyxy"},  // the fill repeats width - length times
        {"abcdef", 3, "-", "def", "abc"},         // too long: the fill is ignored
        {"abc", 3, "-", "abc", "abc"},
        {"", 2, "*", "**", "**"},
        {"ab", 0, "-", "", ""},
        {"ab", 5, "", "ab", "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PadLeft(c.s, c.width, c.fill), c.left) << c.s.str() << " " << int(c.width);
        EXPECT_EQ(PadRight(c.s, c.width, c.fill), c.right) << c.s.str() << " " << int(c.width);
    }
    // The fill is repeated 199 times, 398 bytes in all, so the result is cut at 255; padding on
    // the right still keeps the text in front.
    EXPECT_EQ(PadLeft("a", 200, "xy").size(), 255);
    EXPECT_EQ(PadRight("a", 200, "xy").at1(1), 'a');
}

TEST(StringUtils, PadTextChoosesBySide) {
    // Side 0 pads on the left and 1 on the right; another side returns the text unchanged, even
    // when it is longer than the width.
    EXPECT_EQ(PadText("ab", 0, 4, "."), Str("..ab"));
    EXPECT_EQ(PadText("ab", 1, 4, "."), Str("ab.."));
    EXPECT_EQ(PadText("ab", 2, 4, "."), Str("ab"));
    EXPECT_EQ(PadText("abcdef", 2, 1, "."), Str("abcdef"));
    EXPECT_EQ(PadText("ab", -1, 4, "."), Str("ab"));
}

}  // namespace
}  // namespace fehrest
