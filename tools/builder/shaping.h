// Shaping and laying out one index text with FriBidi: every letter takes the
// byte of its contextual form, long texts wrap at blanks, and every line is
// reordered for a right-to-left paragraph into the visual order of a title.
#pragma once

#include <string>
#include <vector>

namespace fehrest::tools {

struct LineSpan {
    int begin = 0, end = 0;  // character range of the text, end excluded
};

struct ShapedText {
    // The shaped bytes in reading order, one per character (0 for a ZWNJ, which
    // has no byte); brackets as written.
    std::string logical;
    std::vector<LineSpan> lines;
    std::vector<std::string> visualLines;  // each at most kListWidth bytes
};

// text: normalised (code page characters and ZWNJ only).
ShapedText ShapeText(const std::u32string& text);

// The logical-order bytes of one line without its ZWNJ placeholders.
std::string LogicalLine(const ShapedText& shaped, const LineSpan& line);

// The bidirectional layout of a right-to-left paragraph: the embedding level
// of every character, and for a line of it the logical index of the
// character at each visual position, leftmost first.
std::vector<int> EmbeddingLevels(const std::u32string& text);
std::vector<int> VisualIndices(const std::u32string& text, std::vector<int>& levels, LineSpan line);

// The mirrored glyph of a bracket-like character, or the character itself.
char32_t MirrorOf(char32_t c);

}  // namespace fehrest::tools
