// Result files: the name in TEMP, the header and the entries, little-endian.
#include "search/result_file.h"

#include <algorithm>
#include <string>

#include "platform/fatal.h"
#include "records/program.h"

namespace fehrest {

namespace {

void PutInt32(std::uint8_t* at, std::int32_t value) {
    auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

template <int Cap>
void PutString(std::uint8_t* at, const PStr<Cap>& s) {
    at[0] = s.length;
    std::copy(s.data(), s.data() + s.length, at + 1);
}

// The full path of result file searchNumber in the directory of that full path.
std::string ResultFilePath(const std::string& directory, std::int32_t searchNumber) {
    const std::string number = std::to_string(searchNumber);
    std::string path;
    path.reserve(directory.size() + number.size() + 9);
    return path.append(directory).append("/Srch").append(number).append(".QD$");
}

// Creating a file in a missing directory is "path not found" on the system this
// program comes from, whatever the errno of creating it says here.
void CheckResultDirectory(const std::string& directory) {
    if (!FileExists(directory))
        Fatal(kPathNotFound, std::string("create in ") + kResultDirectory + " (no such directory)");
}

}  // namespace

std::array<std::uint8_t, kResultHeaderLength> ResultHeaderBytes(const ResultHeader& header) {
    // Bytes past the phrase's length are not defined by the format; zeros make
    // the file the same from run to run.
    std::array<std::uint8_t, kResultHeaderLength> out{};
    PutString(out.data(), header.phrase);
    PutString(out.data() + 256, header.levelSet);
    PutInt32(out.data() + 262, header.mainHits);
    PutInt32(out.data() + 266, header.subHits);
    PutInt32(out.data() + 270, header.partHits);
    PutInt32(out.data() + 274, 0);
    return out;
}

int MakeResultWindow(Program& p) {
    BrowserState& b = p.browser;
    int slot = ++b.windowCount;
    WindowSlot& w = b.slots[slot];
    w = WindowSlot{};
    w.header.phrase = p.searchLine.text;
    w.header.levelSet = p.levels.levelSet;
    const std::string directory = FullPath(kResultDirectory);
    CheckResultDirectory(directory);
    // A name that a live run holds, or that is not a plain file of ours to
    // write (a link, say), is passed over: the search number goes on to the
    // next free name.
    do {
        ++b.searchCounter;
        w.fullPath = ResultFilePath(directory, b.searchCounter);
    } while (!CreateHeldFile(w.file, w.hold, w.fullPath));
    w.fileName = PStr<79>(std::string_view(w.fullPath));
    // Thousands of 6-byte entries may follow; the file layer gathers them.
    BufferWrites(w.file);
    auto bytes = ResultHeaderBytes(w.header);
    WriteBlock(w.file, bytes.data(), bytes.size());
    return slot;
}

}  // namespace fehrest
