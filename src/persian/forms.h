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
// byte; an empty word stays empty). The PStr<20> form is the search line's.
void EndWord(Str& word);
void EndWord(PStr<20>& word);

// The word-ending form of a word's last byte: its separate form, and yeh (FE)
// final after a joining byte or isolated after any other. A word of one byte
// has no byte before it (hasBefore false) and keeps FE.
std::uint8_t WordEndingForm(std::uint8_t last, bool hasBefore, std::uint8_t before);

// Typing one letter into a line of at most 20 bytes with its cursor (1..20):
// the letter takes its connecting form after the byte before the cursor, is
// appended while the line is shorter than 20 bytes, and overwrites the last
// byte once it is full. Returns the position written (the old cursor).
int TypeLetter(PStr<20>& text, std::uint8_t& cursor, std::uint8_t letter);

// What typing these keys then the blank gives through the rules above, in
// logical order (at most 20 bytes, as the search line holds).
Str TypeWord(const char* keys);

}  // namespace fehrest
