// The glyph-form rules of typing: JoinForms / SeparateForms, JoiningSet, the
// connecting form a typed letter takes after a joining byte, and the word-ending
// form the blank gives the last letter. Pure functions, used by the search line
// editor and by the builder's check that every stored word can be typed.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "text/pstring.h"

namespace fehrest {

extern const std::array<std::uint8_t, 26> JoinForms;
extern const std::array<std::uint8_t, 26> SeparateForms;
extern const std::array<std::uint8_t, 29> JoiningSet;

bool InJoiningSet(std::uint8_t b);
// SeparateForms entry for a byte of JoinForms; nothing for other bytes.
std::optional<std::uint8_t> SeparateFormOf(std::uint8_t b);

// The byte a typed letter b takes after the byte before it (0 when none):
// 90->91, E8->E7, E4->E3, FB->FA after a joining byte; every other byte stays.
std::uint8_t ConnectingForm(std::uint8_t b, std::uint8_t before);

// The word-ending rule of the blank on a logical-order word (changes its last
// byte; an empty word stays empty).
void EndWord(Str& word);

// What typing these keys then the blank gives through the rules above, in
// logical order (at most 20 bytes, as the search line holds).
Str TypeWord(const char* keys);

}  // namespace fehrest
