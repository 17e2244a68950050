// Contextual forms from FriBidi's Arabic joining mapped onto the code page's
// bytes, and the right-to-left layout of each line. Lam followed by alef stays
// two bytes (lam's connecting form, final alef), as the search line types it.
#include "shaping.h"

#include <fribidi.h>

#include <algorithm>
#include <array>
#include <numeric>

#include "format/file_format.h"
#include "normalise.h"
#include "persian/code_page.h"
#include "persian/forms.h"

namespace fehrest::tools {
namespace {

static_assert(sizeof(FriBidiCharType) == sizeof(std::uint32_t) &&
              sizeof(FriBidiBracketType) == sizeof(std::uint32_t) &&
              sizeof(FriBidiLevel) == sizeof(std::int8_t) &&
              sizeof(FriBidiArabicProp) == sizeof(std::uint8_t) &&
              sizeof(FriBidiJoiningType) == sizeof(std::uint8_t) &&
              sizeof(FriBidiStrIndex) == sizeof(int));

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

std::uint8_t LetterByte(const std::uint8_t* forms, Form form) {
    std::uint8_t b = forms[static_cast<int>(form)];
    // A letter the code page draws only joined (yeh with hamza) ends a word
    // the way the blank key ends it when typed.
    if (form == Form::kIsolated || form == Form::kFinal) b = SeparateFormOf(b).value_or(b);
    return b;
}

// The byte of every letter in each joining, made once: shaping asks for one
// for nearly every character of every text.
struct JoinedLetter {
    bool letter = false;
    std::array<std::uint8_t, 4> bytes{};  // by Form
};

std::vector<JoinedLetter> JoinedLetterTable() {
    std::vector<JoinedLetter> table(kLastLetter - kFirstLetter + 1);
    for (char32_t c = kFirstLetter; c <= kLastLetter; ++c) {
        const std::uint8_t* forms = LetterForms(c);
        if (forms == nullptr) continue;
        JoinedLetter& joined = table[c - kFirstLetter];
        joined.letter = true;
        for (Form f : {Form::kIsolated, Form::kFinal, Form::kInitial, Form::kMedial})
            joined.bytes[static_cast<int>(f)] = LetterByte(forms, f);
    }
    return table;
}

bool IsRightToLeftOrNeutral(std::uint32_t type) {
    return type == FRIBIDI_TYPE_AL || type == FRIBIDI_TYPE_RTL || type == FRIBIDI_TYPE_WS ||
           type == FRIBIDI_TYPE_ON;
}

bool IsNumber(std::uint32_t type) {
    return type == FRIBIDI_TYPE_EN || type == FRIBIDI_TYPE_AN;
}

// The levels of the texts most titles are, without the bidi resolution: every
// strong character right to left, nothing explicit, and where there are
// numbers no terminator, no ZWNJ and no separator between two digits. There
// no weak character turns into a number, and every neutral lies between
// right-to-left sides (numbers count as such), so all is level 1 but the
// numbers, which are level 2. False, with the levels undefined, for any other
// text.
bool SimpleLevels(const std::vector<std::uint32_t>& types, std::vector<std::int8_t>& levels) {
    const std::size_t n = types.size();
    bool numbers = false, turnsIntoNumbers = false;
    for (std::uint32_t t : types) {
        if (IsNumber(t))
            numbers = true;
        else if (t == FRIBIDI_TYPE_BN || t == FRIBIDI_TYPE_ET)
            turnsIntoNumbers = true;
        else if (!IsRightToLeftOrNeutral(t) && t != FRIBIDI_TYPE_ES && t != FRIBIDI_TYPE_CS)
            return false;
    }
    if (numbers && turnsIntoNumbers) return false;
    for (std::size_t i = 0; i < n; ++i) {
        levels[i] = IsNumber(types[i]) ? 2 : 1;
        const bool separator = types[i] == FRIBIDI_TYPE_ES || types[i] == FRIBIDI_TYPE_CS;
        if (separator && i > 0 && i + 1 < n && IsNumber(types[i - 1]) && IsNumber(types[i + 1]))
            return false;
    }
    return true;
}

// The code page byte of every character in its joined form (0 for a ZWNJ);
// joining breaks where the embedding level changes.
void ShapeBytes(const std::u32string& text, ShapeBuffers& buf, std::string& bytes) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    auto* props = reinterpret_cast<FriBidiArabicProp*>(buf.joining.data());
    fribidi_get_joining_types(reinterpret_cast<const FriBidiChar*>(text.data()), n,
                              reinterpret_cast<FriBidiJoiningType*>(props));
    fribidi_join_arabic(buf.types.data(), n,
                        reinterpret_cast<const FriBidiLevel*>(buf.levels.data()), props);
    static const std::vector<JoinedLetter> letters = JoinedLetterTable();
    bytes.resize(n);
    buf.mirrored.resize(n);
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        const char32_t c = text[i];
        const JoinedLetter* joined =
            c >= kFirstLetter && c <= kLastLetter ? &letters[c - kFirstLetter] : nullptr;
        std::uint8_t b = 0, mirrored = 0;
        if (c == kZwnj) {
            b = 0;
        } else if (joined != nullptr && joined->letter) {
            b = joined->bytes[static_cast<int>(FormOfJoining(props[i]))];
        } else {
            b = NonLetterByte(c);
            mirrored = c == U' ' ? b : NonLetterByte(MirrorOf(c));
        }
        bytes[i] = static_cast<char>(b);
        buf.mirrored[i] = mirrored;
    }
}

// Greedy wrapping at blanks into lines of at most kListWidth bytes; a run of
// more than kListWidth bytes without a blank is cut.
void WrapLines(std::string_view bytes, std::vector<LineSpan>& lines) {
    const int n = static_cast<int>(bytes.size());
    lines.clear();
    int begin = 0;
    while (true) {
        int width = 0, end = begin, lastBlank = -1;
        while (end < n && (width < kListWidth || bytes[end] == '\0')) {
            if (bytes[end] == ' ') lastBlank = end;
            if (bytes[end] != '\0') ++width;
            ++end;
        }
        if (end < n && bytes[end] == ' ') lastBlank = end;
        if (end < n && lastBlank > begin) end = lastBlank;
        lines.push_back({begin, end});
        if (end >= n) return;
        begin = end;
        while (begin < n && bytes[begin] == ' ') ++begin;
        if (begin >= n) return;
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

namespace {

// The embedding level of every character into buf.levels; true when they
// are SimpleLevels.
bool ResolveLevels(const std::u32string& text, ShapeBuffers& buf) {
    const auto n = static_cast<FriBidiStrIndex>(text.size());
    const auto* str = reinterpret_cast<const FriBidiChar*>(text.data());
    buf.types.resize(n);
    buf.brackets.resize(n);
    buf.levels.resize(n);
    buf.joining.resize(n);
    buf.order.resize(n);
    fribidi_get_bidi_types(str, n, buf.types.data());
    if (SimpleLevels(buf.types, buf.levels)) return true;
    auto* levels = reinterpret_cast<FriBidiLevel*>(buf.levels.data());
    fribidi_get_bracket_types(str, n, buf.types.data(), buf.brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (n > 0 && fribidi_get_par_embedding_levels_ex(buf.types.data(), buf.brackets.data(), n,
                                                     &base, levels) == 0)
        std::fill(buf.levels.begin(), buf.levels.end(), 1);  // out of memory: right to left
    return false;
}

// The logical index of the character at each visual position of the line in
// buf.order[line.begin, line.end); the line's trailing blanks take the
// paragraph level in buf.levels.
void OrderLine(LineSpan line, bool simpleLevels, ShapeBuffers& buf) {
    const auto first = buf.order.begin() + line.begin, last = buf.order.begin() + line.end;
    std::iota(first, last, line.begin);
    if (simpleLevels) {
        // Each number keeps its digits left to right in the reversed line.
        for (int i = line.begin; i < line.end;) {
            int j = i;
            while (j < line.end && buf.levels[j] == 2) ++j;
            std::reverse(buf.order.begin() + i, buf.order.begin() + j);
            i = j == i ? i + 1 : j;
        }
        std::reverse(first, last);
        return;
    }
    if (line.end > line.begin &&
        fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, buf.types.data(), line.end - line.begin,
                             line.begin, FRIBIDI_PAR_RTL,
                             reinterpret_cast<FriBidiLevel*>(buf.levels.data()), nullptr,
                             buf.order.data()) == 0)
        std::reverse(first, last);  // out of memory
}

}  // namespace

void ShapeText(const std::u32string& text, ShapedText& shaped, ShapeBuffers& buf) {
    const bool simpleLevels = ResolveLevels(text, buf);
    ShapeBytes(text, buf, shaped.logical);
    const std::string& bytes = shaped.logical;
    WrapLines(bytes, shaped.lines);
    shaped.visualLines.resize(shaped.lines.size());
    for (std::size_t k = 0; k < shaped.lines.size(); ++k) {
        const LineSpan line = shaped.lines[k];
        std::string& visual = shaped.visualLines[k];
        visual.clear();
        OrderLine(line, simpleLevels, buf);
        for (int v = line.begin; v < line.end; ++v) {
            const int i = buf.order[v];
            auto b = static_cast<std::uint8_t>(bytes[i]);
            if (b == 0) continue;
            // A bracket in a right-to-left run is drawn as its mirror image.
            if (buf.levels[i] % 2 == 1 && buf.mirrored[i] != 0) b = buf.mirrored[i];
            visual.push_back(static_cast<char>(b));
        }
    }
}

ShapedText ShapeText(const std::u32string& text) {
    ShapedText shaped;
    ShapeBuffers buffers;
    ShapeText(text, shaped, buffers);
    return shaped;
}

void LogicalLine(const ShapedText& shaped, const LineSpan& line, std::string& out) {
    out.clear();
    for (int i = line.begin; i < line.end; ++i)
        if (shaped.logical[i] != 0) out.push_back(shaped.logical[i]);
}

std::string LogicalLine(const ShapedText& shaped, const LineSpan& line) {
    std::string out;
    LogicalLine(shaped, line, out);
    return out;
}

}  // namespace fehrest::tools
