// Repetition, justification, trimming and padding of length-prefixed strings.
// Results are cut at 255 bytes by the string type itself; texts are in visual
// order, so cutting on the left keeps a right-aligned text's end in view.
#include "text/string_utils.h"

#include <algorithm>
#include <cstring>

namespace fehrest {
namespace {

constexpr std::uint8_t kSpace = 0x20;

Str FirstBytes(const Str& s, int n) {
    return Str(s.data(), n);
}
Str LastBytes(const Str& s, int n) {
    return Str(s.data() + (s.size() - n), n);
}

}  // namespace

// Copies of s laid end to end, cut at the capacity; blank runs are made on
// every redraw, so no string is built per copy.
Str Replicate(const Str& s, std::uint8_t n) {
    Str result;
    const int total = std::min(Str::capacity, n * s.size());
    for (int filled = 0; filled < total; filled += s.size())
        std::memcpy(result.bytes.data() + filled, s.data(),
                    static_cast<std::size_t>(std::min(s.size(), total - filled)));
    result.length = static_cast<std::uint8_t>(total);
    return result;
}

Str RightJustify(const Str& s, std::uint8_t n) {
    if (s.size() < n) return PadLeft(s, n, Bytes({kSpace}));
    return LastBytes(s, n);
}

Str TrimSpaces(const Str& s) {
    int first = 1;
    int last = s.size();
    while (first <= last && s.at1(first) == kSpace) ++first;
    while (last >= first && s.at1(last) == kSpace) --last;
    return Str(s.data() + first - 1, last - first + 1);
}

Str PadLeft(const Str& s, std::uint8_t n, const Str& fill) {
    if (s.size() < n) return Replicate(fill, static_cast<std::uint8_t>(n - s.size())) + s;
    return LastBytes(s, n);
}

Str PadRight(const Str& s, std::uint8_t n, const Str& fill) {
    if (s.size() < n) return s + Replicate(fill, static_cast<std::uint8_t>(n - s.size()));
    return FirstBytes(s, n);
}

Str PadText(const Str& s, int side, std::uint8_t n, const Str& fill) {
    if (side == 0) return PadLeft(s, n, fill);
    if (side == 1) return PadRight(s, n, fill);
    return s;
}

}  // namespace fehrest
