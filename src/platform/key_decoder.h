// Decoding terminal input bytes into key events: a pure function of the bytes
// and the time that has passed, so tests feed it literals without a clock.
// (Filled in by the terminal backend work.)
#pragma once

#include "platform/backend.h"

namespace fehrest {}  // namespace fehrest
