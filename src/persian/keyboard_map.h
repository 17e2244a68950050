// The keyboard map: 84 Latin key characters and the code-page byte each types.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace fehrest {

struct KeyMapping {
    char key;
    std::uint8_t byte;
};

extern const std::array<KeyMapping, 84> KeyboardMap;

// The byte the key types, or nothing for a key outside the map.
std::optional<std::uint8_t> MapKey(char key);

// A key typed on a Persian keyboard layout arrives as a Unicode letter: the
// Latin key character that types the same letter through KeyboardMap (the plain
// key where a letter has two), or 0 when the character is none of them.
// Persian and Arabic-Indic digits give the digit keys.
char LatinKeyForUnicode(char32_t ch);

}  // namespace fehrest
