// The level classes of the index's entries and the search for shown ones.
#include "browser/level_positions.h"

#include <algorithm>
#include <array>

namespace fehrest {

namespace {

using level_classes::kKindMarks;
using level_classes::kOtherKind;

constexpr std::int32_t kBlock = 1 << kPositionBlockShift;

// Each class's bit; a byte that is no class sets the top bit, which no class
// has.
constexpr std::array<std::uint32_t, 256> MakeClassBits() {
    std::array<std::uint32_t, 256> bits{};
    for (int c = 0; c < 256; ++c) bits[c] = c <= kNoRecordClass ? 1u << c : 1u << 31;
    return bits;
}
constexpr std::array<std::uint32_t, 256> kClassBit = MakeClassBits();

// Whether an entry of class c shows when the one read before it did or not.
bool ShowsAfter(std::uint8_t c, std::uint32_t shown, bool lastShown) {
    return c == kNoRecordClass ? lastShown : (shown >> c & 1u) != 0;
}

// Whether no entry of a block of this mask can show after one that showed or
// not: none of its classes shows, and it names records, or follows an entry
// that did not show. Reading it leaves lastShown false.
bool PassesOver(std::uint32_t mask, std::uint32_t shown, bool lastShown) {
    return (mask & shown) == 0 && ((mask & kNoRecordBit) == 0 || !lastShown);
}

}  // namespace

bool FinishLevelPositions(LevelPositions& t, bool noRecords) {
    const std::size_t count = t.classes.size();
    t.blockMask.assign((count + kBlock - 1) / kBlock, 0);
    t.present = 0;
    for (std::size_t block = 0; block < t.blockMask.size(); ++block) {
        const std::uint8_t* c = t.classes.data() + block * kBlock;
        const std::size_t n = std::min<std::size_t>(kBlock, count - block * kBlock);
        std::uint32_t mask = 0;
        for (std::size_t i = 0; i < n; ++i) mask |= kClassBit[c[i]];
        t.blockMask[block] = mask;
        t.present |= mask;
    }
    if ((t.present >> 31) == 0 && (noRecords || (t.present & kNoRecordBit) == 0)) return true;
    t = LevelPositions{};
    return false;
}

std::optional<std::uint32_t> ShownClasses(const LevelSets& sets) {
    // The kinds each set holds, as bits. A byte of no kind of its own, or a
    // title mark in the extra set, is more than the classes tell apart.
    std::uint32_t inLevelSet = 0, inExtraSet = 0;
    for (int i = 0; i < sets.levelSet.size(); ++i) {
        const int kind = level_classes::kClassBase[sets.levelSet[i]] / 3;
        if (kind == kOtherKind) return std::nullopt;
        inLevelSet |= 1u << kind;
    }
    for (int i = 0; i < sets.extraSet.size(); ++i) {
        const std::uint8_t mark = sets.extraSet[i];
        const int kind = level_classes::kClassBase[mark] / 3;
        if (kind == kOtherKind || level_classes::IsTitleMark(mark)) return std::nullopt;
        inExtraSet |= 1u << kind;
    }
    // A line of a kind in the extra set shows where the title level of its
    // numbers, the kinds of '*', '/' and '.' (0, 1, 2), is in the level set.
    std::uint32_t shown = 0;
    for (int kind = 0; kind < kMarkKinds - 1; ++kind) {
        const std::uint8_t mark = kKindMarks[kind];
        for (int derived = 0; derived < 3; ++derived) {
            const bool visible =
                (inLevelSet >> kind & 1u) != 0 ||
                ((inExtraSet >> kind & 1u) != 0 && (inLevelSet >> derived & 1u) != 0);
            if (visible) shown |= 1u << LevelClassOf(mark, static_cast<std::uint8_t>(derived));
        }
    }
    return shown;
}

std::int32_t NextShownResult(const LevelPositions& t, std::uint32_t shown, std::int32_t from,
                             bool& lastShown) {
    const std::int32_t count = PositionedEntries(t);
    if (from < 0) from = 0;
    while (from < count) {
        const std::int32_t block = from >> kPositionBlockShift;
        const std::int32_t end = std::min(count, (block + 1) * kBlock);
        if (PassesOver(t.blockMask[static_cast<std::size_t>(block)], shown, lastShown)) {
            lastShown = false;
            from = end;
            continue;
        }
        for (; from < end; ++from) {
            lastShown = ShowsAfter(t.classes[static_cast<std::size_t>(from)], shown, lastShown);
            if (lastShown) return from;
        }
    }
    return count;
}

std::int32_t PreviousShownResult(const LevelPositions& t, std::uint32_t shown, std::int32_t from,
                                 bool& lastShown) {
    if (from >= PositionedEntries(t)) from = PositionedEntries(t) - 1;
    while (from >= 0) {
        const std::int32_t block = from >> kPositionBlockShift;
        const std::int32_t start = block * kBlock;
        if (PassesOver(t.blockMask[static_cast<std::size_t>(block)], shown, lastShown)) {
            lastShown = false;
            from = start - 1;
            continue;
        }
        for (; from >= start; --from) {
            lastShown = ShowsAfter(t.classes[static_cast<std::size_t>(from)], shown, lastShown);
            if (lastShown) return from;
        }
    }
    return -1;
}

// The index's positions hold no entry without a record (FinishLevelPositions
// refuses one there), so what showed before never matters.
std::int32_t NextShownEntry(const LevelPositions& t, std::uint32_t shown, std::int32_t from) {
    bool lastShown = false;
    return NextShownResult(t, shown, from, lastShown);
}

std::int32_t PreviousShownEntry(const LevelPositions& t, std::uint32_t shown, std::int32_t from) {
    bool lastShown = false;
    return PreviousShownResult(t, shown, from, lastShown);
}

std::int32_t LastRecordEntry(const LevelPositions& t, std::int32_t from, std::int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, PositionedEntries(t) - 1);
    while (to >= from) {
        const std::int32_t block = to >> kPositionBlockShift;
        const std::int32_t start = std::max(from, block * kBlock);
        if (t.blockMask[static_cast<std::size_t>(block)] != kNoRecordBit)
            for (std::int32_t n = to; n >= start; --n)
                if (t.classes[static_cast<std::size_t>(n)] != kNoRecordClass) return n;
        to = start - 1;
    }
    return -1;
}

std::int32_t FirstRecordEntry(const LevelPositions& t, std::int32_t from, std::int32_t to) {
    from = std::max(from, 0);
    to = std::min(to, PositionedEntries(t) - 1);
    while (from <= to) {
        const std::int32_t block = from >> kPositionBlockShift;
        const std::int32_t end = std::min(to + 1, (block + 1) * kBlock);
        if (t.blockMask[static_cast<std::size_t>(block)] != kNoRecordBit)
            for (std::int32_t n = from; n < end; ++n)
                if (t.classes[static_cast<std::size_t>(n)] != kNoRecordClass) return n;
        from = end;
    }
    return -1;
}

}  // namespace fehrest
