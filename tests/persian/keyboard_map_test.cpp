// The keyboard map: the 84 keys, their bytes, and the keys that type nothing.
#include "persian/keyboard_map.h"

#include <gtest/gtest.h>

#include <set>

#include "persian/code_page.h"

namespace fehrest {
namespace {

// Checks the map from typed ASCII keys to code page bytes, first by walking KeyboardMap itself and
// then through MapKey, which gives an empty optional for a key outside the map. The last test
// passes the mapped bytes on to the code page lookups, so it depends on both tables agreeing.
TEST(KeyboardMap, KeysAreDistinctPrintableAscii) {
    std::set<char> keys;
    for (const KeyMapping& m : KeyboardMap) {
        EXPECT_GT(m.key, 0x20);
        EXPECT_LT(m.key, 0x7F);
        keys.insert(m.key);
    }
    EXPECT_EQ(keys.size(), 84u);
}

TEST(KeyboardMap, SampleKeys) {
    struct Case {
        char key;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {'a', 0xAA}, {'A', 0xA9},  {'u', 0xE4}, {'U', 0xE1},  {'h', 0x90}, {'H', 0x91},
        {'d', 0xFE}, {'D', 0xFC},  {'B', 0xF2}, {'N', 0xFA},  {'z', 0xE0}, {'Z', 0xE6},
        {',', 0xF8}, {'^', 0x2C},  {'/', 0x2F}, {'-', 0x2D},  {'(', 0x28}, {')', 0x29},
        {'=', 0x3D}, {'_', 0x8B},  {'0', 0x80}, {'9', 0x89},  {'<', 0xFD}, {'>', 0x8D},
        {'?', 0x8C}, {'\\', 0x95}, {'|', 0x94}, {'\'', 0xF0}, {'"', 0xEF}, {';', 0xEE},
    };
    for (const Case& c : cases) EXPECT_EQ(MapKey(c.key), c.byte) << c.key;
}

TEST(KeyboardMap, KeysOutsideTheMapTypeNothing) {
    for (char key :
         {' ', '!', '#', '$', '%', '&', '*', '+', '@', '`', '~', '\0', '\b', '\r', '\x1B', '\x7F'})
        EXPECT_FALSE(MapKey(key).has_value()) << int(key);
}

TEST(KeyboardMap, LetterKeysTypeLettersAndPlainKeysJoin) {
    for (char key = 'a'; key <= 'z'; ++key) {
        // Dereferenced without a check, so each key from a to z must be in the map.
        const std::uint8_t b = *MapKey(key);
        // For example, d gives 0xFE, the initial yeh, and h gives 0x90, the isolated alef.
        EXPECT_TRUE(IsLetterByte(b)) << key;
        // A plain key types a form that can start a word.
        EXPECT_TRUE(ByteServesForm(b, Form::kInitial) || ByteServesForm(b, Form::kIsolated)) << key;
    }
}

}  // namespace
}  // namespace fehrest
