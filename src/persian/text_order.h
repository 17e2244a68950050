// Converting between visual and logical order, and numbers in Persian digits.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

Str ReverseText(const Str& text);
Str PersianNumber(std::int32_t value, std::uint8_t width = 0);
// PersianNumber's bytes into out, which has room for max(width, 11) of them;
// returns their count. For texts drawn on every redraw.
int PersianNumberInto(std::int32_t value, std::uint8_t width, std::uint8_t* out);

}  // namespace fehrest
