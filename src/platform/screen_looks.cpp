// The looks of the cells: made, compared, hashed and counted, several cells
// at a time where the machine can.
#include "platform/screen_looks.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace fehrest::looks {
namespace {

constexpr std::uint8_t kBackgroundBits = 0x70;

Look BlankLook(int code) {
    return static_cast<Look>(' ' | code << 8);
}

// A blank looks alike whatever its foreground, bold and blink: only its
// background and reverse video show.
Look LookOf(const ScreenWriter& w, std::uint8_t glyph, std::uint8_t attr) {
    if (IsBlank(glyph)) return w.blankLooks[attr];
    return static_cast<Look>(glyph | attr << 8);
}

bool BlanksAlike(const CellStyle& a, const CellStyle& b) {
    return a.back == b.back && a.reverse == b.reverse;
}

// Whether two blanks look alike exactly when their attributes' background
// bits agree: then a blank's look is those bits, made without a table.
bool BackgroundDecidesBlanks(const ScreenWriter& w) {
    for (int b = 0; b < 256; ++b)
        if (!BlanksAlike(w.styles[b], w.styles[b & kBackgroundBits])) return false;
    for (int a = 0; a <= kBackgroundBits; a += 16)
        for (int b = 0; b < a; b += 16)
            if (BlanksAlike(w.styles[a], w.styles[b])) return false;
    return true;
}

// What making a row's looks found.
enum RowFound { kLooksChanged = 1, kNotShown = 2 };

// Row y of the image as looks, compared with the row's last looks and with
// what it shows. Where the background bits make a blank's look, a cell's two
// bytes are its look, a blank's under the mask: eight cells at a time where
// the machine can.
int FillWantedRow(ScreenWriter& w, const std::uint8_t* cells, int y) {
    const std::uint8_t* from = cells + Cell(y, 0) * 2;
    Look* to = &w.wanted[Cell(y, 0)];
    const Look* shown = &w.shown[Cell(y, 0)];
    const Look mask = w.blankMask;
    Look changed = 0, unshown = 0;
    auto found = [&changed, &unshown] {
        return (changed ? kLooksChanged : 0) | (unshown ? kNotShown : 0);
    };
    if (mask == 0 || std::endian::native != std::endian::little) {
        for (int x = 0; x < kColumns; ++x) {
            Look look = LookOf(w, from[2 * x], from[2 * x + 1]);
            changed |= look ^ to[x];
            unshown |= look ^ shown[x];
            to[x] = look;
        }
        return found();
    }
#if defined(__SSE2__)
    static_assert(kColumns % 8 == 0);
    const __m128i glyphBits = _mm_set1_epi16(0xFF), blank = _mm_set1_epi16(' '),
                  blankMask = _mm_set1_epi16(static_cast<short>(mask)), all = _mm_set1_epi16(-1);
    __m128i differ = _mm_setzero_si128(), differShown = _mm_setzero_si128();
    for (int x = 0; x < kColumns; x += 8) {
        __m128i* at = reinterpret_cast<__m128i*>(to + x);
        __m128i cell = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 2 * x));
        __m128i isBlank = _mm_cmpeq_epi16(_mm_and_si128(cell, glyphBits), blank);
        __m128i look = _mm_and_si128(cell, _mm_or_si128(_mm_andnot_si128(isBlank, all), blankMask));
        differ = _mm_or_si128(differ, _mm_xor_si128(look, _mm_loadu_si128(at)));
        differShown = _mm_or_si128(
            differShown,
            _mm_xor_si128(look, _mm_loadu_si128(reinterpret_cast<const __m128i*>(shown + x))));
        _mm_storeu_si128(at, look);
    }
    auto any = [](__m128i v) {
        return _mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_setzero_si128())) != 0xFFFF;
    };
    changed = any(differ);
    unshown = any(differShown);
    return found();
#else
    for (int x = 0; x < kColumns; ++x) {
        Look cell;
        std::memcpy(&cell, from + 2 * x, sizeof cell);
        Look look = IsBlank(from[2 * x]) ? static_cast<Look>(cell & mask) : cell;
        changed |= look ^ to[x];
        unshown |= look ^ shown[x];
        to[x] = look;
    }
    return found();
#endif
}

// The common case: every blank of the cells looks alike (those of a list's
// new row). Then each one adds to the same count, and the last one's
// attribute is the one kept. False where the blanks are of several kinds.
bool TallyOneKindOfBlank(const ScreenWriter& w, const std::uint8_t* cells, int first, int count,
                         BlankTally& tally) {
#if defined(__SSE2__)
    const Look* looks = &w.wanted[first];
    int i = 0;
    while (i < count && (looks[i] & 0xFF) != ' ') ++i;
    if (i == count) return true;  // no blanks
    const Look kind = looks[i];
    if (count % 8 != 0) return false;
    const __m128i glyphBits = _mm_set1_epi16(0xFF), blank = _mm_set1_epi16(' '),
                  only = _mm_set1_epi16(static_cast<short>(kind));
    __m128i others = _mm_setzero_si128(), blanks = _mm_setzero_si128();  // -1 per blank
    int last = -1;
    for (int k = 0; k < count; k += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(looks + k));
        __m128i isBlank = _mm_cmpeq_epi16(_mm_and_si128(v, glyphBits), blank);
        others = _mm_or_si128(others, _mm_andnot_si128(_mm_cmpeq_epi16(v, only), isBlank));
        blanks = _mm_sub_epi16(blanks, isBlank);
        unsigned bits = static_cast<unsigned>(_mm_movemask_epi8(isBlank));
        if (bits) last = k + (31 - std::countl_zero(bits)) / 2;
    }
    if (_mm_movemask_epi8(others) != 0) return false;
    std::uint16_t lanes[8];
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes), blanks);
    int many = 0;
    for (std::uint16_t n : lanes) many += n;
    const std::uint8_t attr = cells[2 * (first + last) + 1];
    if (w.erasedLooks[attr] != kUnknownLook) tally = {kind, many, attr};
    return true;
#else
    (void)w, (void)cells, (void)first, (void)count, (void)tally;
    return false;
#endif
}

}  // namespace

void SetUpLooks(ScreenWriter& w) {
    const bool byBackground = BackgroundDecidesBlanks(w);
    w.blankMask = byBackground ? static_cast<Look>(kBackgroundBits << 8 | 0xFF) : 0;
    for (int b = 0; b < 256; ++b)
        w.blankLooks[b] =
            BlankLook(byBackground ? b & kBackgroundBits
                                   : (w.styles[b].back + 1) * 2 + (w.styles[b].reverse ? 1 : 0));
    for (int b = 0; b < 256; ++b)
        w.erasedLooks[b] = w.styles[b].reverse ? kUnknownLook : w.blankLooks[b];
}

// The image as looks. A change of cells that shows no different (a blank's
// foreground) is none.
RowChanges RefreshWanted(ScreenWriter& w, const std::uint8_t* cells) {
    RowChanges rows;
    for (int y = 0; y < kRows; ++y) {
        int found = FillWantedRow(w, cells, y);
        if (found & kLooksChanged) rows.looks |= 1u << y;
        if (found & kNotShown) rows.unshown |= 1u << y;
    }
    return rows;
}

BlankTally TallyBlanks(const ScreenWriter& w, const std::uint8_t* cells, int first, int count) {
    BlankTally best;
    if (TallyOneKindOfBlank(w, cells, first, count, best)) return best;
    std::uint16_t tally[256] = {};  // by a blank look's code
    for (int i = first; i < first + count; ++i) {
        if (!IsBlank(cells[2 * i])) continue;
        std::uint8_t attr = cells[2 * i + 1];
        Look look = w.erasedLooks[attr];
        if (look == kUnknownLook) continue;
        if (++tally[look >> 8] > best.count) best = {look, tally[look >> 8], attr};
    }
    return best;
}

}  // namespace fehrest::looks
