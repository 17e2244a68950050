// The search line's record: the typed word in logical order and the next
// position to type.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

struct SearchLine {
    PStr<20> text;
    std::uint8_t cursor = 1;  // 1..20
};

}  // namespace fehrest
