// Reversal between visual and logical order, and numbers in Persian digits
// (most significant digit first, which is right in either order).
#include "persian/text_order.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace fehrest {

Str ReverseText(const Str& text) {
    Str reversed;
    for (int i = text.size(); i >= 1; --i) reversed.push_back(text.at1(i));
    return reversed;
}

// Headers and messages show several numbers on every redraw, so the digits
// are made in place: the decimal text right-justified in width bytes (its
// last width bytes when longer), then each digit moved to its Persian form.
int PersianNumberInto(std::int32_t value, std::uint8_t width, std::uint8_t* out) {
    constexpr std::uint8_t kAsciiToPersianDigit = 0x50;
    char decimal[16];
    const int length =
        static_cast<int>(std::to_chars(decimal, decimal + sizeof decimal, value).ptr - decimal);
    const int shown = width > 0 ? width : length;
    const int blanks = std::max(0, shown - length);
    std::memset(out, ' ', static_cast<std::size_t>(blanks));
    std::memcpy(out + blanks, decimal + (length - (shown - blanks)),
                static_cast<std::size_t>(shown - blanks));
    for (int i = blanks; i < shown; ++i)
        if (out[i] >= '0' && out[i] <= '9') out[i] += kAsciiToPersianDigit;
    return shown;
}

Str PersianNumber(std::int32_t value, std::uint8_t width) {
    Str text;
    text.length = static_cast<std::uint8_t>(PersianNumberInto(value, width, text.bytes.data()));
    return text;
}

}  // namespace fehrest
