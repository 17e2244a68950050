// The code page on screen: one distinct character per byte, each one terminal
// column wide, letters as presentation forms of their own letter in a form the
// byte serves, everything else as the code page's glyph.
#include "platform/screen_glyphs.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

#include "persian/code_page.h"

namespace fehrest {
namespace {

TEST(ScreenGlyphs, OneDistinctCharacterForEveryByte) {
    std::set<char32_t> seen(ScreenGlyph.begin(), ScreenGlyph.end());
    EXPECT_EQ(seen.size(), 256u);
    EXPECT_EQ(seen.count(0), 0u);
}

TEST(ScreenGlyphs, EveryGlyphTakesOneColumn) {
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    for (int b = 0; b < 256; ++b)
        EXPECT_EQ(wcwidth(static_cast<wchar_t>(ScreenGlyph[b])), 1) << "byte " << std::hex << b;
}

TEST(ScreenGlyphs, NonLettersShowTheirCodePageCharacter) {
    for (int b = 1; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        if (IsLetterByte(byte)) continue;
        std::u32string u = UnicodeOfByte(byte);
        ASSERT_EQ(u.size(), 1u) << std::hex << b;
        EXPECT_EQ(ScreenGlyph[b], u[0]) << "byte " << std::hex << b;
    }
    struct Case {
        int byte;
        char32_t glyph;
    };
    const Case fixed[] = {{0x04, U'\u2666'}, {0x18, U'\u2191'}, {0x19, U'\u2193'},
                          {0x20, U' '},      {0x80, U'\u06F0'}, {0x89, U'\u06F9'},
                          {0x8A, U'\u060C'}, {0x8B, U'\u0640'}, {0x8C, U'\u061F'},
                          {0xC9, U'\u2554'}, {0xB1, U'\u2592'}, {0xFF, U'\u00A0'}};
    for (const Case& c : fixed) EXPECT_EQ(ScreenGlyph[c.byte], c.glyph) << std::hex << c.byte;
}

// The presentation forms of each letter: where its isolated form stands and
// how many forms follow it (isolated, final, then initial and medial).
struct FormBlock {
    char32_t letter;
    char32_t isolated;
    int count;
};
const FormBlock kFormBlocks[] = {
    {U'\u0621', 0xFE80, 1}, {U'\u0622', 0xFE81, 2}, {U'\u0626', 0xFE89, 4}, {U'\u0627', 0xFE8D, 2},
    {U'\u0628', 0xFE8F, 4}, {U'\u062A', 0xFE95, 4}, {U'\u062B', 0xFE99, 4}, {U'\u062C', 0xFE9D, 4},
    {U'\u062D', 0xFEA1, 4}, {U'\u062E', 0xFEA5, 4}, {U'\u062F', 0xFEA9, 2}, {U'\u0630', 0xFEAB, 2},
    {U'\u0631', 0xFEAD, 2}, {U'\u0632', 0xFEAF, 2}, {U'\u0633', 0xFEB1, 4}, {U'\u0634', 0xFEB5, 4},
    {U'\u0635', 0xFEB9, 4}, {U'\u0636', 0xFEBD, 4}, {U'\u0637', 0xFEC1, 4}, {U'\u0638', 0xFEC5, 4},
    {U'\u0639', 0xFEC9, 4}, {U'\u063A', 0xFECD, 4}, {U'\u0641', 0xFED1, 4}, {U'\u0642', 0xFED5, 4},
    {U'\u0644', 0xFEDD, 4}, {U'\u0645', 0xFEE1, 4}, {U'\u0646', 0xFEE5, 4}, {U'\u0647', 0xFEE9, 4},
    {U'\u0648', 0xFEED, 2}, {U'\u067E', 0xFB56, 4}, {U'\u0686', 0xFB7A, 4}, {U'\u0698', 0xFB8A, 2},
    {U'\u06A9', 0xFB8E, 4}, {U'\u06AF', 0xFB92, 4}, {U'\u06CC', 0xFBFC, 4},
};
const Form kFormOrder[] = {Form::kIsolated, Form::kFinal, Form::kInitial, Form::kMedial};

TEST(ScreenGlyphs, LettersArePresentationFormsOfTheirLetterInAFormTheByteServes) {
    for (int b = 0; b < 256; ++b) {
        auto byte = static_cast<std::uint8_t>(b);
        if (!IsLetterByte(byte) || byte == 0xF2) continue;
        std::u32string u = UnicodeOfByte(byte);
        ASSERT_EQ(u.size(), 1u);
        const FormBlock* block = nullptr;
        for (const FormBlock& fb : kFormBlocks)
            if (fb.letter == u[0]) block = &fb;
        ASSERT_NE(block, nullptr) << "no forms known for byte " << std::hex << b;
        int form = static_cast<int>(ScreenGlyph[b]) - static_cast<int>(block->isolated);
        ASSERT_TRUE(form >= 0 && form < block->count) << "byte " << std::hex << b;
        EXPECT_TRUE(ByteServesForm(byte, kFormOrder[form])) << "byte " << std::hex << b;
    }
    EXPECT_EQ(ScreenGlyph[0xF2], U'\uFEFC');  // lam-alef, final
}

// Bytes for two forms show the joining one, so words look joined.
TEST(ScreenGlyphs, TwoFormBytesShowTheirJoiningForm) {
    struct Case {
        int byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x93, 0xFE92},  // beh, initial or medial: medial
        {0x92, 0xFE90},  // beh, isolated or final: final
        {0xFE, 0xFBFF},  // yeh, initial or medial: medial
        {0xF9, 0xFEEA},  // heh, isolated or final: final
        {0xA2, 0xFEAA},  // dal, one form: final
        {0xAF, 0xFEC4},  // tah, one form: medial
    };
    for (const Case& c : cases) EXPECT_EQ(ScreenGlyph[c.byte], c.glyph) << std::hex << c.byte;
}

}  // namespace
}  // namespace fehrest
