// The code page shown on a UTF-8 terminal (filled in by the terminal work).
#include "persian/screen_glyphs.h"

namespace fehrest {

const std::array<char32_t, 256> ScreenGlyph = [] {
    std::array<char32_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = (i >= 0x20 && i < 0x7F) ? char32_t(i) : U'?';
    return t;
}();

}  // namespace fehrest
