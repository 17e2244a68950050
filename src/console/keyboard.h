// Keyboard input: GetKey waits for one key and leaves it in KeyCode and
// KeyExtended; FlushKeys drops keys typed ahead; KeyPressed never waits.
#pragma once

#include <cstdint>

#include "console/console.h"

namespace fehrest {

struct Keyboard {
    std::uint8_t KeyCode = 0;
    bool KeyExtended = false;
};

bool KeyPressed(Console& c);
void GetKey(Console& c, Keyboard& k);
void FlushKeys(Console& c);

// PC scan codes of the extended keys the program acts on.
enum ScanCode : std::uint8_t {
    kScanAltX = 45,
    kScanF3 = 61,
    kScanF6 = 64,
    kScanF7 = 65,
    kScanF10 = 68,
    kScanHome = 71,
    kScanUp = 72,
    kScanPgUp = 73,
    kScanLeft = 75,
    kScanRight = 77,
    kScanEnd = 79,
    kScanDown = 80,
    kScanPgDn = 81,
    kScanShiftF6 = 89,
};

}  // namespace fehrest
