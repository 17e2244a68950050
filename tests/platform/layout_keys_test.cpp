// Typing on a Persian keyboard layout: every Unicode letter and digit the code
// page holds maps to the plain Latin key that types it through KeyboardMap.
#include "platform/layout_keys.h"

#include <gtest/gtest.h>

#include "persian/code_page.h"
#include "persian/keyboard_map.h"

namespace fehrest {
namespace {

TEST(PersianLayout, LettersAndDigitsGiveTheirLatinKeys) {
    struct Case {
        char32_t ch;
        char key;
    };
    const Case cases[] = {
        {U'\u0634', 'a'},  {U'\u0630', 'b'}, {U'\u0632', 'c'}, {U'\u06CC', 'd'},  {U'\u062B', 'e'},
        {U'\u0628', 'f'},  {U'\u0644', 'g'}, {U'\u0627', 'h'}, {U'\u0647', 'i'},  {U'\u062A', 'j'},
        {U'\u0646', 'k'},  {U'\u0645', 'l'}, {U'\u0626', 'm'}, {U'\u062F', 'n'},  {U'\u062E', 'o'},
        {U'\u062D', 'p'},  {U'\u0636', 'q'}, {U'\u0642', 'r'}, {U'\u0633', 's'},  {U'\u0641', 't'},
        {U'\u0639', 'u'},  {U'\u0631', 'v'}, {U'\u0635', 'w'}, {U'\u0637', 'x'},  {U'\u063A', 'y'},
        {U'\u0638', 'z'},  {U'\u0621', 'M'}, {U'\u0648', ','}, {U'\u0698', '.'},  {U'\u06A9', ';'},
        {U'\u06AF', '\''}, {U'\u062C', '['}, {U'\u0686', ']'}, {U'\u067E', '\\'}, {U'\u0622', '>'},
        {U'\u061F', '?'},  {U'\u0640', '_'}, {U'\u06F0', '0'}, {U'\u06F9', '9'},  {U'\u0660', '0'},
        {U'\u0669', '9'},  {U'\u064A', 'd'}, {U'\u0643', ';'}, {U'\uFEFB', 'B'},  {U'a', 0},
        {U'\u00E9', 0},    {U'\u200C', ' '}, {U'\u0629', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LatinKeyForUnicode(c.ch), c.key) << "U+" << std::hex << int(c.ch);
}

// Against the keyboard map itself: each key types its letter, and it is the
// first of the letter's keys in the map (the plain key comes first there).
TEST(PersianLayout, AgreesWithTheKeyboardMap) {
    for (const KeyMapping& m : KeyboardMap) {
        std::u32string u = UnicodeOfByte(m.byte);
        if (m.byte < 0x80 || u.size() != 1) continue;
        char key = LatinKeyForUnicode(u[0]);
        ASSERT_NE(key, 0) << "no key for the letter of byte " << std::hex << int(m.byte);
        std::optional<std::uint8_t> typed = MapKey(key);
        ASSERT_TRUE(typed.has_value());
        EXPECT_EQ(UnicodeOfByte(*typed), u) << "key " << key;
        for (const KeyMapping& first : KeyboardMap) {
            if (UnicodeOfByte(first.byte) != u) continue;
            EXPECT_EQ(first.key, key) << "U+" << std::hex << int(u[0]);
            break;
        }
    }
}

}  // namespace
}  // namespace fehrest
