// Fuzzes fehrest-dump's readers and the --check of the data files on arbitrary
// bytes: each must give text (valid UTF-8) or a message, never a crash, a hang
// or a read past the end of its bytes.
//
// Input: one byte that picks the reader, then up to three files separated by
// the part marker (the check takes index, tree and list; the result dump takes
// the result file and the index file beside it).
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "dump.h"
#include "fuzz_support.h"

namespace {

using namespace fehrest;
using namespace fehrest::tools;

// The length of the UTF-8 sequence a lead byte opens, 0 for no lead byte.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead & 0xE0) == 0xC0) return 2;
    if ((lead & 0xF0) == 0xE0) return 3;
    if ((lead & 0xF8) == 0xF0) return 4;
    return 0;
}

FUZZ_CHECKS_ONLY bool ValidUtf8(std::string_view s) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080;
    for (std::size_t i = 0; i < s.size();) {
        // The numbers, blanks and marks of a dump are ASCII: eight bytes at a time.
        std::uint64_t eight = kHighBits;
        if (i + 8 <= s.size()) std::memcpy(&eight, s.data() + i, 8);
        if ((eight & kHighBits) == 0) {
            i += 8;
            continue;
        }
        std::size_t n = SequenceLength(static_cast<unsigned char>(s[i]));
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// Names the dumper knows a file by, and one it does not.
const char* const kNames[] = {"MELQ01.qdn",     "melq02.qdn", "MELQ03.qdn",
                              "TEMP/Srch1.QD$", "OUTPUT.1",   "other.bin"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int choice = data[0] % 7;
    auto parts = fuzz::SplitInput(data + 1, size - 1, 3);
    // Kept with its room from input to input: a dump of a large input
    // would grow a fresh one many times over.
    static std::string out;
    out.clear();
    switch (choice) {
        case 0:
            DumpIndex(parts[0], out);
            break;
        case 1:
            DumpWordList(parts[0], out);
            break;
        case 2:
            DumpWordTree(parts[0], out);
            break;
        case 3:
            DumpResult(parts[0], parts[1], out);
            break;
        case 4:
            DumpPrint(parts[0], out);
            break;
        case 5:
            for (const std::string& m : CheckDataFiles(parts[0], parts[1], parts[2])) {
                FUZZ_CHECK(!m.empty());
                out += m;
            }
            break;
        default:
            for (const char* name : kNames) {
                auto kind = KindOfFile(name, parts[0]);
                FUZZ_CHECK(kind >= FileKind::kUnknown && kind <= FileKind::kPrint);
            }
    }
    FUZZ_CHECK(ValidUtf8(out));
    return 0;
}
