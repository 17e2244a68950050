// Shaping and laying out one index text with FriBidi: every letter takes the
// byte of its contextual form, long texts wrap at blanks, and every line is
// reordered for a right-to-left paragraph into the visual order of a title.
#pragma once

#include <cstdint>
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

// FriBidi's working arrays, kept from one text to the next so that shaping a
// whole source allocates only for its longest text (types as FriBidi's).
struct ShapeBuffers {
    std::vector<std::uint32_t> types, brackets;
    std::vector<std::int8_t> levels;
    std::vector<std::uint8_t> joining;
    std::vector<std::uint8_t> mirrored;  // a non-letter's mirror image's byte, or 0
    std::vector<int> order;
};

// text: normalised (code page characters and ZWNJ only). The second form
// reuses the storage of `shaped` and `buffers`.
ShapedText ShapeText(const std::u32string& text);
void ShapeText(const std::u32string& text, ShapedText& shaped, ShapeBuffers& buffers);

// The logical-order bytes of one line without its ZWNJ placeholders.
std::string LogicalLine(const ShapedText& shaped, const LineSpan& line);
void LogicalLine(const ShapedText& shaped, const LineSpan& line, std::string& out);

// The bidirectional layout of a right-to-left paragraph: the embedding level
// of every character, and for a line of it the logical index of the
// character at each visual position, leftmost first.
std::vector<int> EmbeddingLevels(const std::u32string& text);
std::vector<int> VisualIndices(const std::u32string& text, std::vector<int>& levels, LineSpan line);

// The mirrored glyph of a bracket-like character, or the character itself.
char32_t MirrorOf(char32_t c);

}  // namespace fehrest::tools
