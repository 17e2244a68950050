// Result files: making a result window's file in TEMP with its 512-byte header,
// and appending the 6-byte entries as the global search finds them.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "browser/index_store.h"

namespace fehrest {

struct Program;

// The header as the file holds it: phrase, level set and counters, then zeros.
std::array<std::uint8_t, kResultHeaderLength> ResultHeaderBytes(const ResultHeader& header);

// Takes the next result slot and the next search number, fills the slot's
// header from the search line and the level set, and creates its file with the
// header written; the file stays open. Returns the new slot.
int MakeResultWindow(Program& p);

// Appends an entry to a result window's open file; inline, for the search's
// thousands of entries. Little-endian record number, level mark, kind.
inline void AppendResultEntry(File& file, ResultEntry entry) {
    const auto record = static_cast<std::uint32_t>(entry.record);
    if constexpr (std::endian::native == std::endian::little) {
        // Made in one register: bytes stored one by one and read back as a
        // pair stall the copy that follows.
        const std::uint64_t bytes =
            record | std::uint64_t{entry.levelMark} << 32 | std::uint64_t{entry.kind} << 40;
        WriteBlock(file, &bytes, kResultEntryLength);
    } else {
        const std::uint8_t bytes[kResultEntryLength] = {static_cast<std::uint8_t>(record),
                                                        static_cast<std::uint8_t>(record >> 8),
                                                        static_cast<std::uint8_t>(record >> 16),
                                                        static_cast<std::uint8_t>(record >> 24),
                                                        entry.levelMark,
                                                        entry.kind};
        WriteBlock(file, bytes, sizeof bytes);
    }
}

}  // namespace fehrest
