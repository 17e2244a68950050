// The ncursesw backend: shows the console on a real terminal and reads its keys.
#pragma once

#include <memory>

#include "platform/backend.h"

namespace fehrest {

// Sets up the terminal; the returned backend restores it when destroyed.
std::unique_ptr<Backend> OpenTerminalBackend();

}  // namespace fehrest
