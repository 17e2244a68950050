// The one code-page-to-screen table: the Unicode character each byte is shown
// as on a UTF-8 terminal. Letters are Arabic Presentation Forms so that no
// terminal reshapes them.
#pragma once

#include <array>
#include <cstdint>

namespace fehrest {

extern const std::array<char32_t, 256> ScreenGlyph;

}  // namespace fehrest
