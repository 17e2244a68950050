// Writing a whole buffer to a descriptor. A terminal or pipe that whoever
// started the program left non-blocking takes its bytes as room frees up,
// rather than losing the rest of a screen update.
#pragma once

#include <cstddef>

namespace fehrest {

// Writes all n bytes, waiting for room where the descriptor says it has none
// yet. Returns whether every byte went: false once the descriptor takes no
// more (closed, hung up, any error but an interruption). Uses write and poll
// only, so a signal handler may call it.
bool WriteAll(int fd, const char* data, std::size_t n);

}  // namespace fehrest
