// The code page tables: the letter of every byte, the forms each byte serves,
// and the byte chosen for a letter in each form.
#include "persian/code_page.h"

#include <gtest/gtest.h>

#include <set>

namespace fehrest {
namespace {

// Checks three lookups against one another: byte to text, byte to the forms it serves, and letter
// plus form back to a byte. Some tests pin sample values, others sweep all 256 bytes, and the
// round trip feeds the result of ByteForLetter back through UnicodeOfByte. The order of kForms
// must match the columns of LetterCase, because ByteForLetterInEachForm pairs the two by index.
constexpr Form kForms[] = {Form::kIsolated, Form::kFinal, Form::kInitial, Form::kMedial};

TEST(CodePage, UnicodeOfSampleBytes) {
    struct Case {
        std::uint8_t byte;
        std::u32string text;
    };
    const Case cases[] = {
        {0x00, U""},       {0x04, U"\u2666"},       {0x18, U"\u2191"}, {0x41, U"A"},
        {0x7F, U"\u2302"}, {0x80, U"\u06F0"},       {0x89, U"\u06F9"}, {0x8A, U"\u060C"},
        {0x8B, U"\u0640"}, {0x8C, U"\u061F"},       {0x8D, U"\u0622"}, {0x8E, U"\u0626"},
        {0x90, U"\u0627"}, {0x91, U"\u0627"},       {0xA6, U"\u0698"}, {0xAF, U"\u0637"},
        {0xB0, U"\u2591"}, {0xC4, U"\u2500"},       {0xC9, U"\u2554"}, {0xDF, U"\u2580"},
        {0xE0, U"\u0638"}, {0xE3, U"\u0639"},       {0xE8, U"\u063A"}, {0xEE, U"\u06A9"},
        {0xF0, U"\u06AF"}, {0xF2, U"\u0644\u0627"}, {0xF3, U"\u0644"}, {0xFA, U"\u0647"},
        {0xFE, U"\u06CC"}, {0xFF, U"\u00A0"},
    };
    for (const Case& c : cases) EXPECT_EQ(UnicodeOfByte(c.byte), c.text) << std::hex << int(c.byte);
}

TEST(CodePage, EveryByteButZeroHasTextAndNonLettersAreDistinct) {
    std::set<std::u32string> seen;
    for (int b = 1; b < 256; ++b) {
        const std::u32string text = UnicodeOfByte(std::uint8_t(b));
        EXPECT_FALSE(text.empty()) << std::hex << b;
        // Letter bytes are left out because several can share a letter: 0x90 and 0x91 both give
        // alef, so the second insert would fail.
        if (!IsLetterByte(std::uint8_t(b))) {
            EXPECT_TRUE(seen.insert(text).second) << std::hex << b;
        }
    }
}

TEST(CodePage, LetterBytesAreTheTwoLetterRanges) {
    for (int b = 0; b < 256; ++b) {
        const bool letter = (b >= 0x8D && b <= 0xAF) || (b >= 0xE0 && b <= 0xFE);
        EXPECT_EQ(IsLetterByte(std::uint8_t(b)), letter) << std::hex << b;
    }
}

TEST(CodePage, EveryLetterByteServesAFormAndOthersNone) {
    for (int b = 0; b < 256; ++b) {
        int served = 0;
        for (Form f : kForms) served += ByteServesForm(std::uint8_t(b), f);
        if (IsLetterByte(std::uint8_t(b)))
            EXPECT_GT(served, 0) << std::hex << b;
        else
            EXPECT_EQ(served, 0) << std::hex << b;
    }
}

// Bytes by form: isolated, final, initial, medial.
struct LetterCase {
    char32_t letter;
    std::uint8_t iso, fin, ini, med;
};
// A letter with fewer than four glyphs repeats a byte across columns: beh is 0x92 isolated and
// final, 0x93 initial and medial.
const LetterCase kLetterCases[] = {
    {U'\u0627', 0x90, 0x91, 0x90, 0x91},  // alef: no joining glyph
    {U'\u0622', 0x8D, 0x8D, 0x8D, 0x8D},  // alef madda, one form
    {U'\u0626', 0x8E, 0x8E, 0x8E, 0x8E},  // yeh with hamza, only a joining glyph
    {U'\u0621', 0x8F, 0x8F, 0x8F, 0x8F},  // hamza
    {U'\u0628', 0x92, 0x92, 0x93, 0x93},  // beh
    {U'\u0633', 0xA7, 0xA7, 0xA8, 0xA8},  // seen: the pairs turn round at A7
    {U'\u062F', 0xA2, 0xA2, 0xA2, 0xA2},  // dal
    {U'\u0637', 0xAF, 0xAF, 0xAF, 0xAF},  // tah
    {U'\u0638', 0xE0, 0xE0, 0xE0, 0xE0},  // zah
    {U'\u0639', 0xE1, 0xE2, 0xE4, 0xE3},  // ain, four forms
    {U'\u063A', 0xE5, 0xE6, 0xE8, 0xE7},  // ghain, four forms
    {U'\u06A9', 0xED, 0xED, 0xEE, 0xEE},  // keheh
    {U'\u06AF', 0xEF, 0xEF, 0xF0, 0xF0},  // gaf
    {U'\u0644', 0xF1, 0xF1, 0xF3, 0xF3},  // lam around the lam-alef ligature
    {U'\u0645', 0xF4, 0xF4, 0xF5, 0xF5},  // meem
    {U'\u0646', 0xF6, 0xF6, 0xF7, 0xF7},  // noon
    {U'\u0648', 0xF8, 0xF8, 0xF8, 0xF8},  // waw
    {U'\u0647', 0xF9, 0xF9, 0xFB, 0xFA},  // heh
    {U'\u06CC', 0xFD, 0xFC, 0xFE, 0xFE},  // yeh
};

TEST(CodePage, ByteForLetterInEachForm) {
    for (const LetterCase& c : kLetterCases) {
        const std::uint8_t want[] = {c.iso, c.fin, c.ini, c.med};
        for (int f = 0; f < 4; ++f)
            EXPECT_EQ(ByteForLetter(c.letter, kForms[f]), want[f])
                << "letter " << std::hex << unsigned(c.letter) << " form " << f;
    }
}

TEST(CodePage, ByteForLetterRoundTripsThroughUnicodeOfByte) {
    for (int b = 0; b < 256; ++b) {
        // 0xF2 decodes to lam and alef, two code points, so the size check below would fail and
        // text[0] would name only the lam.
        if (!IsLetterByte(std::uint8_t(b)) || b == 0xF2) continue;
        const std::u32string text = UnicodeOfByte(std::uint8_t(b));
        ASSERT_EQ(text.size(), 1u);
        for (Form f : kForms) {
            // The chosen byte need not be b: for 0x91 in the isolated form it is 0x90, yet both
            // decode to alef.
            const std::uint8_t chosen = ByteForLetter(text[0], f);
            EXPECT_EQ(UnicodeOfByte(chosen), text) << std::hex << b;
            // Asked only where b proves the letter has a glyph for this form. ByteForLetter
            // returns a byte even without one, such as 0x8E in every column for yeh with hamza.
            if (ByteServesForm(std::uint8_t(b), f)) {
                EXPECT_TRUE(ByteServesForm(chosen, f));
            }
        }
    }
}

TEST(CodePage, LettersOutsideTheCodePageHaveNoByte) {
    // U+064A and U+0643 are the Arabic yeh and kaf, not the U+06CC and U+06A9 of the table above.
    // U+1644 has the same low byte as lam, U+0644, so a lookup that compared only that byte would
    // fail here.
    for (char32_t letter : {U'\u064A', U'\u0643', U'a', U'\u1644'})
        for (Form f : kForms) EXPECT_EQ(ByteForLetter(letter, f), 0);
}

}  // namespace
}  // namespace fehrest
