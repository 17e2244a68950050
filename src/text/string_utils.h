// Repetition, justification, trimming and padding of length-prefixed strings.
// Every result is cut to 255 bytes; widths and counts are bytes (0..255).
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

Str Replicate(const Str& s, std::uint8_t n);
Str RightJustify(const Str& s, std::uint8_t n);
Str TrimSpaces(const Str& s);
Str PadLeft(const Str& s, std::uint8_t n, const Str& fill);
Str PadRight(const Str& s, std::uint8_t n, const Str& fill);
Str PadText(const Str& s, int side, std::uint8_t n, const Str& fill);

}  // namespace fehrest
