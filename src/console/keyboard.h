// Keyboard input: GetKey waits for one key and leaves it in KeyCode and
// KeyExtended; FlushKeys drops keys typed ahead; KeyPressed never waits.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "platform/keys.h"

namespace fehrest {

struct Keyboard {
    std::uint8_t KeyCode = 0;
    bool KeyExtended = false;
};

bool KeyPressed(Console& c);
void GetKey(Console& c, Keyboard& k);
void FlushKeys(Console& c);

}  // namespace fehrest
