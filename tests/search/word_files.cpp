// Byte layouts of the word index files for tests, and the working-directory
// fixture.
#include "search/word_files.h"

#include <unistd.h>

#include <filesystem>

#include "platform/fatal.h"
#include "platform/file_io.h"
#include "search/word_index.h"

namespace fehrest::test {

std::string Int32Bytes(std::int32_t v) {
    // Unsigned, so the shifts below take a negative value's bit pattern low byte first: -1 gives
    // four 0xFF bytes.
    auto u = static_cast<std::uint32_t>(v);
    std::string s;
    for (int i = 0; i < 4; ++i) s += static_cast<char>(u >> (8 * i));
    return s;
}

std::string TreeHeaderBlock(int levels, std::int32_t root) {
    std::string b(kWordBlockSize, '\0');
    b[3] = static_cast<char>(levels);
    int at = 8 * levels - 4;
    // Two levels put the root at 12 and 64 at 508, the last place that fits; 0 or 65 levels would
    // fall outside the block, so no root is written.
    if (at >= 0 && at + 4 <= kWordBlockSize) b.replace(at, 4, Int32Bytes(root));
    return b;
}

std::string TreeBlock(const std::vector<TreeKey>& keys, int count) {
    std::string b(kWordBlockSize, '\0');
    int n = count >= 0 ? count : static_cast<int>(keys.size());
    b[0] = static_cast<char>(n & 0xFF);
    b[1] = static_cast<char>((n >> 8) & 0xFF);
    // Keys past the 24th are dropped, as 2 + 21 * 24 = 506 still fits in 512 bytes; the count
    // written above stays as given.
    for (std::size_t i = 0; i < keys.size() && 2 + 21 * (i + 1) <= b.size(); ++i) {
        std::string e(21, ' ');
        // The length byte keeps the full size while the text is cut to 16, so a 17-byte key yields
        // a corrupt length.
        e[0] = static_cast<char>(keys[i].key.size());
        e.replace(1, std::min<std::size_t>(keys[i].key.size(), 16), keys[i].key.substr(0, 16));
        e.replace(17, 4, Int32Bytes(keys[i].pointer));
        b.replace(2 + 21 * i, 21, e);
    }
    return b;
}

std::string WordRecordBytes(const std::string& word, char mark, const std::string& entry) {
    std::string r = word.substr(0, 16);
    r.resize(16, ' ');
    r += mark;
    // Cutting to 5 first keeps the blank count below from wrapping under zero; "10" gets three
    // blanks.
    std::string e = entry.substr(0, 5);
    r += std::string(5 - e.size(), ' ') + e;
    r += "\r\n";
    return r;
}

std::string WordRecordBytes(const std::string& word, char mark, int entry) {
    return WordRecordBytes(word, mark, std::to_string(entry));
}

void InWorkDir::SetUp() {
    back = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ResetFileLayer();
    // No index file: the word files' entry numbers all name entries of one.
    program->browser.slots[0].entryCount = kEveryEntry;
}

void InWorkDir::TearDown() {
    ResetFileLayer();
    CloseProgramFiles(*program);
    // Without this the next case's SetUp would record this case's directory as the one to return
    // to.
    std::filesystem::current_path(back);
}

void CloseProgramFiles(Program& p) {
    for (WindowSlot& slot : p.browser.slots) {
        CloseFile(slot.file);
        ReleaseHold(slot.hold);
    }
    CloseFile(p.words.tree);
    CloseFile(p.words.list);
}

// Both files must exist before OpenWordIndex, which otherwise ends with kFileNotFound.
void InWorkDir::WriteTree(const std::string& bytes) const {
    WriteFile(File(kWordTreeFileName), bytes);
}
void InWorkDir::WriteList(const std::string& bytes) const {
    WriteFile(File(kWordListFileName), bytes);
}

}  // namespace fehrest::test
