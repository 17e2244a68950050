// From Unicode source text to the characters the code page can hold: UTF-8
// checking, composition (NFC, through utf8proc), the normalisation of
// look-alike letters, digits, separators and marks, and the byte of every
// character that is not a letter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "builder.h"
#include "persian/code_page.h"

namespace fehrest::tools {

inline constexpr char32_t kZwnj = U'\u200C';
// The range of the code page's letters (not every character in it is one).
inline constexpr char32_t kFirstLetter = U'\u0621', kLastLetter = U'\u06CC';

// The most list lines one source text may wrap into.
inline constexpr int kMaxTextLines = 50;

// True for strict UTF-8; otherwise false with the byte offset of the first
// malformed sequence in badOffset. Decodes nothing, so any length is cheap.
bool IsValidUtf8(std::string_view bytes, std::size_t& badOffset);
std::string EncodeUtf8(std::u32string_view text);

// The code page byte of a character that is not a letter (ASCII, Persian
// digits, the Arabic comma and question mark, tatweel, box drawing, no-break
// space); 0 when it has none.
std::uint8_t NonLetterByte(char32_t c);

// ByteForLetter of the code page, from a table made once; 0 for no letter.
std::uint8_t LetterFormByte(char32_t letter, Form form);

// The bytes of a code page letter's forms, indexed by Form; nullptr for any
// other character.
const std::uint8_t* LetterForms(char32_t c);

// True for a base letter the code page writes (alef with madda to yeh).
bool IsCodePageLetter(char32_t c);

// Normalises the UTF-8 text whose first character stands in source column
// firstColumn of line `line`, as a Persian keyboard or editor types it:
// composed to NFC; directional marks, ZWJ and diacritics dropped; heh with
// hamza above made heh; look-alike letters, digits and the Arabic decimal and
// thousands separators replaced; ZWNJ kept for the joining. A character with
// no place in the code page, malformed UTF-8, or more text than kMaxTextLines
// list lines can hold is an error naming its line and column; the text is
// read no further than that, so a hostile line costs no more memory than a
// long title.
bool NormaliseText(std::string_view utf8, int line, int firstColumn, std::u32string& out,
                   BuildError& err);

}  // namespace fehrest::tools
