// The two-page title screen shown once at start-up: the logotype, then the
// full title. Each page stays until a key comes or its poll limit runs out.
#pragma once

#include <cstdint>

#include "console/console.h"
#include "console/keyboard.h"

namespace fehrest {

inline constexpr std::int32_t kLogoPolls = 35000;
inline constexpr std::int32_t kTitlePolls = 70000;
// What one poll lasts on average: the logotype stays about 1.5 s and the title
// about 3 s when no key comes. The time is given in pauses of a hundred polls
// at once, less what those polls took themselves, since a sleep of a few
// microseconds oversleeps by more than its length.
inline constexpr int kPollMicroseconds = 43;
inline constexpr int kPollsPerPause = 100;

// Returns with page two on the screen; a key that ended a wait is in the
// keyboard's KeyCode and KeyExtended.
void ShowTitleScreen(Console& c, Keyboard& k);

}  // namespace fehrest
