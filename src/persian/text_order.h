// Converting between visual and logical order, and numbers in Persian digits.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

Str ReverseText(const Str& text);
Str PersianNumber(std::int32_t value, std::uint8_t width = 0);

}  // namespace fehrest
