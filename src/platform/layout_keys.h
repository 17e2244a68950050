// The layout-key table: a key typed on a Persian keyboard layout arrives as a
// Unicode letter, and the program takes it as the Latin key that types the
// same letter through the keyboard map.
#pragma once

namespace fehrest {

// The Latin key character for ch (the plain key where a letter has two), or 0
// when the character is none of the map's letters. Persian and Arabic-Indic
// digits give the digit keys.
char LatinKeyForUnicode(char32_t ch);

}  // namespace fehrest
