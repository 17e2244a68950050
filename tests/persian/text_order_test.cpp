// Reversal between the two orders and numbers in Persian digits.
#include "persian/text_order.h"

#include <gtest/gtest.h>

#include <climits>

namespace fehrest {
namespace {

// Checks that reversing twice restores a string and that numbers come out as a sign, digits from
// 0x80 up, and padding on the left.
TEST(TextOrder, ReverseText) {
    EXPECT_EQ(ReverseText(Str()), Str());
    EXPECT_EQ(ReverseText(Bytes({0xA8, 0xF3, 0x91, 0xF4})), Bytes({0xF4, 0x91, 0xF3, 0xA8}));
    Str full;
    // Bytes 0 to 254 in order, so the last one, 254, must come first after the reversal.
    for (int i = 0; i < 255; ++i) full.push_back(std::uint8_t(i));
    const Str reversed = ReverseText(full);
    EXPECT_EQ(reversed.size(), 255);
    EXPECT_EQ(reversed.at1(1), 254);
    EXPECT_EQ(ReverseText(reversed), full);
}

TEST(TextOrder, PersianNumber) {
    struct Case {
        std::int32_t value;
        std::uint8_t width;
        Str want;
    };
    // Width is a minimum: 5 in width 4 gains three blanks, while 12345 keeps its five digits.
    // INT_MIN has no positive counterpart in 32 bits.
    const Case cases[] = {
        {0, 0, Bytes({0x80})},
        {-12, 0, Bytes({0x2D, 0x81, 0x82})},
        {5, 4, Bytes({0x20, 0x20, 0x20, 0x85})},
        {12345, 4, Bytes({0x82, 0x83, 0x84, 0x85})},
        {-7, 3, Bytes({0x20, 0x2D, 0x87})},
        {1234, 4, Bytes({0x81, 0x82, 0x83, 0x84})},
        {INT_MIN, 0, Bytes({0x2D, 0x82, 0x81, 0x84, 0x87, 0x84, 0x88, 0x83, 0x86, 0x84, 0x88})},
    };
    for (const Case& c : cases) EXPECT_EQ(PersianNumber(c.value, c.width), c.want) << c.value;
}

}  // namespace
}  // namespace fehrest
