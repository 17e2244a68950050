// The search line editor (placeholder until the Persian text work lands).
#include "persian/search_line.h"

#include "app/program.h"

namespace fehrest {

bool EditSearchLine(Program&, std::uint8_t) { return false; }
void DrawSearchLine(Program&) {}

}  // namespace fehrest
