// The shaping rules of typing: connecting forms after a joining byte, the
// word-ending form of the blank, and whole words typed through both.
#include "persian/forms.h"

#include <gtest/gtest.h>

#include <set>

#include "persian/code_page.h"

namespace fehrest {
namespace {

TEST(Forms, JoinAndSeparateFormsAreTheSameLetter) {
    for (std::size_t i = 0; i < JoinForms.size(); ++i) {
        EXPECT_TRUE(ByteServesForm(JoinForms[i], Form::kInitial) ||
                    ByteServesForm(JoinForms[i], Form::kMedial));
        EXPECT_EQ(SeparateFormOf(JoinForms[i]), SeparateForms[i]);
        // Yeh with hamza ends a word as final yeh: the one pair of two letters.
        if (JoinForms[i] != 0x8E) {
            EXPECT_EQ(UnicodeOfByte(JoinForms[i]), UnicodeOfByte(SeparateForms[i]));
        }
    }
    EXPECT_EQ(std::set<std::uint8_t>(JoinForms.begin(), JoinForms.end()).size(), 26u);
}

TEST(Forms, JoiningSetIsJoinFormsWithTahZahAndYeh) {
    for (int b = 0; b < 256; ++b) {
        const bool inJoin = SeparateFormOf(std::uint8_t(b)).has_value();
        const bool extra = b == 0xAF || b == 0xE0 || b == 0xFE;
        EXPECT_EQ(InJoiningSet(std::uint8_t(b)), inJoin || extra) << std::hex << b;
    }
}

TEST(Forms, ConnectingFormChangesOnlyFourBytesAfterAJoiningByte) {
    struct Case {
        std::uint8_t typed, before, want;
    };
    const Case cases[] = {
        {0x90, 0xF3, 0x91}, {0xE8, 0x93, 0xE7}, {0xE4, 0x93, 0xE3}, {0xFB, 0x93, 0xFA},
        {0x90, 0xAF, 0x91}, {0xFB, 0xE0, 0xFA}, {0xE4, 0xFE, 0xE3},  // tah, zah, yeh join
        {0x90, 0x91, 0x90}, {0xFB, 0xA2, 0xFB}, {0xE4, 0x92, 0xE4},  // separate forms don't
        {0x90, 0x00, 0x90}, {0xF3, 0xA8, 0xF3}, {0xF5, 0x93, 0xF5},  // nothing before; others stay
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConnectingForm(c.typed, c.before), c.want)
            << std::hex << int(c.typed) << " after " << int(c.before);
}

TEST(Forms, EndWordGivesTheWordEndingForm) {
    struct Case {
        Str word, want;
    };
    const Case cases[] = {
        {Bytes({0xA8, 0xF3, 0x91, 0xF5}), Bytes({0xA8, 0xF3, 0x91, 0xF4})},
        {Bytes({0x93, 0xFE}), Bytes({0x93, 0xFC})},  // yeh after a joining letter: final
        {Bytes({0xA2, 0xFE}), Bytes({0xA2, 0xFD})},  // after a non-joining one: isolated
        {Bytes({0xFE}), Bytes({0xFE})},              // a lone yeh keeps its form
        {Bytes({0x93, 0x8E}), Bytes({0x93, 0xFC})},  // yeh with hamza ends as yeh
        {Bytes({0x93, 0xAF}), Bytes({0x93, 0xAF})},  // tah has one glyph
        {Bytes({0x93, 0x91}), Bytes({0x93, 0x91})},
        {Str(), Str()},
    };
    for (const Case& c : cases) {
        Str word = c.word;
        EndWord(word);
        EXPECT_EQ(word, c.want);
        PStr<20> line = c.word;
        EndWord(line);
        EXPECT_EQ(line, c.want);
    }
}

TEST(Forms, TypeWordShapesAsTheSearchLineDoes) {
    struct Case {
        const char* keys;
        Str want;
    };
    const Case cases[] = {
        {"sghl", Bytes({0xA8, 0xF3, 0x91, 0xF4})},  // salam
        {"fi", Bytes({0x93, 0xF9})},
        {"ni", Bytes({0xA2, 0xF9})},
        {"fu", Bytes({0x93, 0xE2})},
        {"fy", Bytes({0x93, 0xE6})},
        {"fd", Bytes({0x93, 0xFC})},
        {"nd", Bytes({0xA2, 0xFD})},
        {"d", Bytes({0xFE})},
        {"xh", Bytes({0xAF, 0x91})},          // after tah the next letter still connects
        {"fs h", Bytes({0x93, 0xA7, 0x90})},  // after a blank it does not
        {"fsd\b\bi", Bytes({0x93, 0xF9})},    // Backspace removes, keeps the last form
        {"#!@", Str()},                       // keys outside the map type nothing
        {"", Str()},
    };
    for (const Case& c : cases) EXPECT_EQ(TypeWord(c.keys), c.want) << c.keys;
}

TEST(Forms, TheTwentyFirstLetterOverwritesTheLast) {
    PStr<20> text;
    std::uint8_t cursor = 1;
    for (int i = 0; i < 18; ++i) TypeLetter(text, cursor, 0xA2);  // dal joins nothing
    EXPECT_EQ(TypeLetter(text, cursor, 0x93), 19);
    EXPECT_EQ(cursor, 20);
    EXPECT_EQ(TypeLetter(text, cursor, 0xA2), 20);  // the 20th letter fills the line
    EXPECT_EQ(cursor, 20);
    // Written at 20, connecting to byte 19 (beh): alef becomes final.
    EXPECT_EQ(TypeLetter(text, cursor, 0x90), 20);
    EXPECT_EQ(text.size(), 20);
    EXPECT_EQ(text.at1(19), 0x93);
    EXPECT_EQ(text.at1(20), 0x91);
    EXPECT_EQ(cursor, 20);
    EXPECT_EQ(TypeWord("nnnnnnnnnnnnnnnnnnnnnnfh").size(), 20);
}

}  // namespace
}  // namespace fehrest
