// Reversal between visual and logical order, and numbers in Persian digits
// (most significant digit first, which is right in either order).
#include "persian/text_order.h"

#include <string>

#include "text/string_utils.h"

namespace fehrest {

Str ReverseText(const Str& text) {
    Str reversed;
    for (int i = text.size(); i >= 1; --i) reversed.push_back(text.at1(i));
    return reversed;
}

Str PersianNumber(std::int32_t value, std::uint8_t width) {
    constexpr std::uint8_t kAsciiToPersianDigit = 0x50;
    Str text(std::string_view(std::to_string(value)));
    if (width > 0) text = RightJustify(text, width);
    for (int i = 0; i < text.size(); ++i)
        if (text[i] >= '0' && text[i] <= '9') text[i] += kAsciiToPersianDigit;
    return text;
}

}  // namespace fehrest
