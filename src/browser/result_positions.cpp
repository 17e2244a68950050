// A result window's level positions: made from its file and the index's
// positions, checked against the file before each use, and the reading of an
// entry as a walk over the ones before it would leave it.
#include "browser/result_positions.h"

#include <algorithm>
#include <memory>

#include "browser/index_store.h"
#include "browser/level_filter.h"
#include "browser/level_positions.h"
#include "records/program.h"

namespace fehrest {

namespace {

// The class of the record each entry names, kNoRecordClass for one outside
// the index; a short last entry names what its bytes and zeros after them
// name, as reading it does. False, with no positions, where the file is not
// what its size says (cut short meanwhile).
bool MakeResultPositions(const LevelPositions& index, WindowSlot& w) {
    File& file = w.file;
    w.levelPositions = LevelPositions{};
    const std::int64_t bytes = FileSize(file) - kResultHeaderLength;
    const std::int64_t count = (bytes + kResultEntryLength - 1) / kResultEntryLength;
    if (bytes <= 0 || count > INT32_MAX) return false;
    // The file as the walk would read it: gathered writes first go out.
    FlushFile(file);
    const std::optional<FileStamp> stamp = StampOf(file);
    if (!stamp || stamp->size != FileSize(file)) return false;

    // Up to 8,192 entries a read, and no more room than the file's entries.
    const std::int64_t perRead = std::min<std::int64_t>(8192, count);
    std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[perRead * kResultEntryLength]);
    std::vector<std::uint8_t>& classes = w.levelPositions.classes;
    classes.resize(static_cast<std::size_t>(count));
    const auto records = static_cast<std::uint32_t>(PositionedEntries(index));
    for (std::int64_t first = 0; first < count; first += perRead) {
        const std::int64_t offset = kResultHeaderLength + first * kResultEntryLength;
        const std::int64_t n = std::min(perRead, count - first);
        const auto wanted = static_cast<std::size_t>(
            std::min<std::int64_t>(n * kResultEntryLength, FileSize(file) - offset));
        if (ReadAt(file, offset, buffer.get(), wanted) != wanted) {
            w.levelPositions = LevelPositions{};
            return false;
        }
        // A short last entry has zeros after its bytes.
        std::fill(buffer.get() + wanted, buffer.get() + n * kResultEntryLength, 0);
        for (std::int64_t i = 0; i < n; ++i) {
            const auto record =
                static_cast<std::uint32_t>(Int32Stored(buffer.get() + i * kResultEntryLength));
            classes[static_cast<std::size_t>(first + i)] =
                record < records ? index.classes[record] : kNoRecordClass;
        }
    }
    if (!FinishLevelPositions(w.levelPositions, true)) return false;
    w.positionsStamp = *stamp;
    return true;
}

bool PositionsCurrent(const WindowSlot& w) {
    if (w.levelPositions.classes.empty()) return false;
    const std::optional<FileStamp> stamp = StampOf(w.file);
    return stamp && *stamp == w.positionsStamp && FileSize(w.file) == stamp->size;
}

}  // namespace

std::optional<std::uint32_t> PositionedResultClasses(Program& p, int s) {
    BrowserState& b = p.browser;
    const LevelPositions& index = b.levelPositions;
    if (s <= 0 || s >= kSlotCount || index.classes.empty() || !CanReadInPlace(p) ||
        FileSize(b.slots[0].file) !=
            static_cast<std::int64_t>(PositionedEntries(index)) * kIndexRecordLength)
        return std::nullopt;
    const std::optional<std::uint32_t> shown = ShownClasses(p.levels);
    if (!shown || (index.present & ~*shown) == 0) return std::nullopt;
    WindowSlot& w = b.slots[s];
    if (!w.file.isOpen()) return std::nullopt;
    if (!PositionsCurrent(w) && !MakeResultPositions(index, w)) return std::nullopt;
    if ((w.levelPositions.present & ~*shown) == 0) return std::nullopt;
    return shown;
}

bool LastReadShown(const Program& p) {
    // Reading an entry that names no record parses the numbers again from
    // the fields as they stand.
    const IndexEntry& e = p.browser.currentEntry;
    return IsVisible(LevelTableOf(p.levels), e.levelMark,
                     NumberFieldValue(e.subText.data(), e.subText.length),
                     NumberFieldValue(e.partText.data(), e.partText.length));
}

void ReadAsWalkedTo(Program& p, int s, std::int32_t walkFrom, std::int32_t n) {
    // The fields are those of the last entry read that names a record: the
    // entries between it and n leave them as they are.
    const LevelPositions& t = p.browser.slots[s].levelPositions;
    const std::int32_t fields =
        walkFrom <= n ? LastRecordEntry(t, walkFrom, n) : FirstRecordEntry(t, n, walkFrom);
    if (fields >= 0 && fields != n) {
        SeekEntry(p, s, fields);
        ReadEntry(p, s);
    }
    SeekEntry(p, s, n);
    ReadEntry(p, s);
}

}  // namespace fehrest
