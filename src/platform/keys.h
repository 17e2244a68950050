// Keys as the program receives them from a backend: a character code, or a
// PC scan code of the extended set, and the codes the program acts on.
#pragma once

#include <cstdint>

namespace fehrest {

// One key: a character code, or a PC scan code with extended set.
struct KeyEvent {
    std::uint8_t code = 0;
    bool extended = false;
};

// Character codes of the plain keys the program acts on beyond letters.
inline constexpr std::uint8_t kKeyBackspace = 8;
inline constexpr std::uint8_t kKeyEnter = 13;
inline constexpr std::uint8_t kKeyEscape = 27;
inline constexpr std::uint8_t kKeyBlank = 32;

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
