// The notice a window too small for the screen shows instead: the size it
// needs, in Persian and in English, wrapped at blanks to the width it has.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/screen_writer.h"

namespace fehrest {

// The notice's lines as UTF-8 text (glyphs: those of each code-page byte) for
// a window `width` columns wide: the Persian sentences right-aligned, a blank
// line, the English ones. Each line is at most `width` characters; a word
// longer than that is cut.
std::vector<std::string> SizeNoticeLines(int width, const std::array<Glyph, 256>& glyphs);

}  // namespace fehrest
