// The Persian DOS code page: which Unicode letter each byte stands for and in
// which contextual forms, and the byte of a letter in a given form. Shared by
// the builder (Unicode in), the dumper (Unicode out) and the screen table.
#pragma once

#include <cstdint>
#include <string>

namespace fehrest {

enum class Form : std::uint8_t { kIsolated, kFinal, kInitial, kMedial };

// The Unicode text a byte stands for, with its forms collapsed: ASCII as
// itself, 80..89 Persian digits, 8A comma, 8B tatweel, 8C question mark, every
// letter byte its base letter (F2 lam-alef two letters), FF no-break space,
// B0..DF and 00..1F / 7F their code page 437 glyphs. Empty for none.
std::u32string UnicodeOfByte(std::uint8_t b);

// True when byte b is a letter of the code page (8D..AF, E0..FE).
bool IsLetterByte(std::uint8_t b);

// True when byte b is drawn in form f (a byte may serve two forms, and
// one-form letters serve all four).
bool ByteServesForm(std::uint8_t b, Form f);

// The byte that writes letter (a base Unicode letter, U+0621..U+06CC) in form f;
// 0 when the code page has no such letter. Every letter of the code page has a
// byte for every form (one-form letters return their only byte).
std::uint8_t ByteForLetter(char32_t letter, Form f);

}  // namespace fehrest
