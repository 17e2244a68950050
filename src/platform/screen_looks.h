// The screen writer's looks of the cells: the image's looks made and compared
// with the last ones and with what shows, the cells of a row that differ, a
// hash of a row's middle to find the rows that moved, and the blanks of a
// stretch counted. Only the screen writer uses them.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/screen_writer.h"

namespace fehrest::looks {

constexpr int kRows = 25, kColumns = 80;

inline int Cell(int y, int x) {
    return y * kColumns + x;
}

inline bool IsBlank(std::uint8_t glyph) {
    return glyph == ' ';
}

// Fills the looks of blanks for the writer's styles: a blank looks alike
// whatever its foreground, bold and blink, only its background and reverse
// video show.
void SetUpLooks(ScreenWriter& w);

struct RowChanges {
    std::uint32_t looks = 0;    // rows whose looks changed, one bit each
    std::uint32_t unshown = 0;  // rows that do not show their looks
};

// The image as looks. A change of cells that shows no different (a blank's
// foreground) is none.
RowChanges RefreshWanted(ScreenWriter& w, const std::uint8_t* cells);

// The cells of a row that differ, one bit each: cells 0..63 in the first
// word, the rest in the second.
struct RowMask {
    std::uint64_t bits[2] = {0, 0};

    bool Empty() const { return (bits[0] | bits[1]) == 0; }
    bool Has(int x) const { return x < kColumns && (bits[x / 64] >> (x % 64) & 1) != 0; }
    // The first cell from x on that differs; kColumns for none.
    int Next(int x) const {
        if (x < 64) {
            std::uint64_t from = bits[0] & (~0ull << x);
            if (from) return std::countr_zero(from);
            x = 64;
        }
        if (x >= kColumns) return kColumns;
        std::uint64_t from = bits[1] & (~0ull << (x - 64));
        return from ? 64 + std::countr_zero(from) : kColumns;
    }
};

// The cells of screen row y that do not show yet what image row y reads
// `shift` cells on asks for. Sixteen cells at a time where the machine can.
inline RowMask Differing(const ScreenWriter& w, int y, int shift) {
    const Look* shown = &w.shown[Cell(y, 0)];
    const Look* wanted = &w.wanted[Cell(y, 0) + shift];
    RowMask m;
#if defined(__SSE2__)
    static_assert(kColumns % 16 == 0);
    for (int x = 0; x < kColumns; x += 16) {
        auto load = [](const Look* p) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        };
        __m128i low = _mm_cmpeq_epi16(load(shown + x), load(wanted + x));
        __m128i high = _mm_cmpeq_epi16(load(shown + x + 8), load(wanted + x + 8));
        std::uint64_t differ =
            ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high))) & 0xFFFFu;
        m.bits[x / 64] |= differ << (x % 64);
    }
#else
    for (int x = 0; x < kColumns; ++x)
        if (shown[x] != wanted[x]) m.bits[x / 64] |= 1ull << (x % 64);
#endif
    return m;
}

// A row's middle: without the frame and scroll bar columns at either end,
// which stay put while the rows between them move.
constexpr int kEdge = 2;

constexpr int kMiddleWords = (kColumns - 2 * kEdge) * static_cast<int>(sizeof(Look)) / 8;
static_assert((kColumns - 2 * kEdge) * sizeof(Look) % 8 == 0);

// The hash of row y's middle, never 0, four looks at a time. The image's
// looks are never unknown, so only a shown row needs the test for unknown
// cells.
inline std::uint64_t MiddleHash(const Look* looks, int y) {
    const Look* row = looks + Cell(y, kEdge);
    std::uint64_t h = 1469598103934665603ull;
#pragma GCC unroll 19
    for (int k = 0; k < kMiddleWords; ++k) {
        std::uint64_t word;
        std::memcpy(&word, row + 4 * k, sizeof word);
        h = (h ^ word) * 1099511628211ull;
    }
    return h | 1;  // never 0
}

// The blanks most of the image's cells first..first+count-1 want, the
// first kind to reach the most on a tie, and the attribute of the last
// cell that added to them; none (a count of 0) where no blank can be erased.
struct BlankTally {
    Look look = 0;
    int count = 0, attr = -1;
};

BlankTally TallyBlanks(const ScreenWriter& w, const std::uint8_t* cells, int first, int count);

}  // namespace fehrest::looks
