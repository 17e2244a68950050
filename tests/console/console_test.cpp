// The console model: writes, wrap, scroll, control bytes, frames, fills, the stack.
#include "console/console.h"

#include <gtest/gtest.h>

namespace fehrest {
namespace {

TEST(Console, WriteWrapsAfterColumn80AndScrollsBelowRow25)
{
    Console c;
    ClearScreen(c);
    GotoXY(c, 80, 25);
    WriteChar(c, 'A');
    EXPECT_EQ(c.cursorX, 1);
    EXPECT_EQ(c.cursorY, 25);
    EXPECT_EQ(CharAt(c, 80, 24), 'A');
    EXPECT_EQ(CharAt(c, 80, 25), 0x20);
}

}  // namespace
}  // namespace fehrest
