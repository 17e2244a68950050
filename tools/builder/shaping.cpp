// Contextual forms from FriBidi's Arabic joining mapped onto the code page's
// bytes, and the right-to-left layout of each line. Lam followed by alef stays
// two bytes (lam's connecting form, final alef), as the search line types it.
#include "shaping.h"

#include <fribidi.h>

#include <algorithm>

#include "file_format.h"
#include "normalise.h"
#include "persian/code_page.h"
#include "persian/forms.h"

namespace fehrest::tools {
namespace {

// FriBidi's joining shape: 0 isolated, 1 joins the letter before (final),
// 2 joins the letter after (initial), 3 both (medial).
Form FormOfJoining(FriBidiArabicProp prop) {
    switch (FRIBIDI_JOIN_SHAPE(prop)) {
        case FRIBIDI_MASK_JOINS_RIGHT:
            return Form::kFinal;
        case FRIBIDI_MASK_JOINS_LEFT:
            return Form::kInitial;
        case FRIBIDI_MASK_JOINS_RIGHT | FRIBIDI_MASK_JOINS_LEFT:
            return Form::kMedial;
        default:
            return Form::kIsolated;
    }
}

std::uint8_t LetterByte(char32_t letter, Form form) {
    std::uint8_t b = LetterFormByte(letter, form);
    // A letter the code page draws only joined (yeh with hamza) ends a word
    // the way the blank key ends it when typed.
    if (form == Form::kIsolated || form == Form::kFinal) b = SeparateFormOf(b).value_or(b);
    return b;
}

std::vector<std::uint8_t> ShapeBytes(const std::u32string& text, const std::vector<int>& levels) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    const auto* str = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(n);
    fribidi_get_bidi_types(str, n, types.data());
    std::vector<FriBidiLevel> lv(levels.begin(), levels.end());
    std::vector<FriBidiJoiningType> joining(n);
    fribidi_get_joining_types(str, n, joining.data());
    std::vector<FriBidiArabicProp> props(joining.begin(), joining.end());
    fribidi_join_arabic(types.data(), n, lv.data(), props.data());
    std::vector<std::uint8_t> bytes(n);
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        const char32_t c = text[i];
        if (c == kZwnj)
            bytes[i] = 0;
        else if (IsCodePageLetter(c))
            bytes[i] = LetterByte(c, FormOfJoining(props[i]));
        else
            bytes[i] = NonLetterByte(c);
    }
    return bytes;
}

// Greedy wrapping at blanks into lines of at most kListWidth bytes; a run of
// more than kListWidth bytes without a blank is cut.
std::vector<LineSpan> WrapLines(const std::vector<std::uint8_t>& bytes) {
    const int n = static_cast<int>(bytes.size());
    std::vector<LineSpan> lines;
    int begin = 0;
    while (true) {
        int width = 0, end = begin, lastBlank = -1;
        while (end < n && (width < kListWidth || bytes[end] == 0)) {
            if (bytes[end] == ' ') lastBlank = end;
            if (bytes[end] != 0) ++width;
            ++end;
        }
        if (end < n && bytes[end] == ' ') lastBlank = end;
        if (end < n && lastBlank > begin) end = lastBlank;
        lines.push_back({begin, end});
        if (end >= n) return lines;
        begin = end;
        while (begin < n && bytes[begin] == ' ') ++begin;
        if (begin >= n) return lines;
    }
}

}  // namespace

std::vector<int> EmbeddingLevels(const std::u32string& text) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    const auto* str = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    std::vector<FriBidiLevel> levels(n);
    fribidi_get_bidi_types(str, n, types.data());
    fribidi_get_bracket_types(str, n, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (n > 0 && fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base,
                                                     levels.data()) == 0)
        levels.assign(n, 1);  // FriBidi failed to allocate: plain right to left
    return {levels.begin(), levels.end()};
}

std::vector<int> VisualIndices(const std::u32string& text, std::vector<int>& levels,
                               LineSpan line) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    std::vector<FriBidiCharType> types(n);
    fribidi_get_bidi_types(reinterpret_cast<const FriBidiChar*>(text.data()), n, types.data());
    std::vector<FriBidiLevel> lv(levels.begin(), levels.end());
    std::vector<FriBidiStrIndex> map(n);
    for (FriBidiStrIndex i = 0; i < n; ++i) map[i] = i;
    if (line.end > line.begin &&
        fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, types.data(), line.end - line.begin,
                             line.begin, FRIBIDI_PAR_RTL, lv.data(), nullptr, map.data()) == 0)
        std::reverse(map.begin() + line.begin, map.begin() + line.end);  // out of memory
    for (FriBidiStrIndex i = 0; i < n; ++i) levels[i] = lv[i];
    return {map.begin() + line.begin, map.begin() + line.end};
}

char32_t MirrorOf(char32_t c) {
    FriBidiChar mirrored = c;
    return fribidi_get_mirror_char(c, &mirrored) ? mirrored : c;
}

ShapedText ShapeText(const std::u32string& text) {
    ShapedText shaped;
    std::vector<int> levels = EmbeddingLevels(text);
    const std::vector<std::uint8_t> bytes = ShapeBytes(text, levels);
    shaped.logical.assign(bytes.begin(), bytes.end());
    shaped.lines = WrapLines(bytes);
    for (const LineSpan& line : shaped.lines) {
        std::string visual;
        for (int i : VisualIndices(text, levels, line)) {
            if (bytes[i] == 0) continue;
            std::uint8_t b = bytes[i];
            // A bracket in a right-to-left run is drawn as its mirror image.
            if (levels[i] % 2 == 1 && !IsCodePageLetter(text[i])) {
                const std::uint8_t mirrored = NonLetterByte(MirrorOf(text[i]));
                if (mirrored != 0) b = mirrored;
            }
            visual.push_back(static_cast<char>(b));
        }
        shaped.visualLines.push_back(std::move(visual));
    }
    return shaped;
}

std::string LogicalLine(const ShapedText& shaped, const LineSpan& line) {
    std::string out;
    for (int i = line.begin; i < line.end; ++i)
        if (shaped.logical[i] != 0) out.push_back(shaped.logical[i]);
    return out;
}

}  // namespace fehrest::tools
