// The printing test bench: the working directory, the result window and the
// byte pieces of a printed page.
#include "print/print_bench.h"

#include <unistd.h>

#include <climits>
#include <stdexcept>

#include "app/startup.h"
#include "browser/index_store.h"
#include "platform/file_io.h"
#include "print/print_window.h"

namespace fehrest::test {

// The working directory belongs to the whole process, so nested objects must end in reverse order.
// The old path is saved before the move, and a constructor that throws leaves the directory as it
// was.
ChangeDir::ChangeDir(const std::string& dir) {
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) throw std::runtime_error("getcwd");
    previous_ = cwd;
    if (::chdir(dir.c_str()) != 0) throw std::runtime_error("chdir " + dir);
}

ChangeDir::~ChangeDir() {
    // Nothing is left to do when the way back is gone; the test fails elsewhere.
    if (::chdir(previous_.c_str()) != 0) return;
}

ResultWindow WholeIndexWindow(int records, const std::string& phrase) {
    ResultWindow w;
    w.phrase = phrase;
    for (int i = 0; i < records; ++i) w.entries.push_back({i, 1});
    return w;
}

namespace {

// Lowest byte first: 258 is stored as 02 01 00 00.
void PutInt32(std::string& bytes, std::size_t at, int value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A header of 512 bytes opens with the phrase's length in one byte and the phrase, which can thus
// have at most 255 bytes. Six bytes follow for each entry, so two entries make a file of 524.
std::string ResultFileBytes(const ResultWindow& w) {
    std::string bytes(512, '\0');
    bytes[0] = static_cast<char>(w.phrase.size());
    bytes.replace(1, w.phrase.size(), w.phrase);
    for (const Hit& h : w.entries) {
        std::string entry(6, '\0');
        PutInt32(entry, 0, h.record);
        entry[4] = '*';
        entry[5] = static_cast<char>(h.kind);
        bytes += entry;
    }
    return bytes;
}

}  // namespace

// The order of the members matters: inside needs the directory of work and leaves it before work
// is destroyed, and keys outlives the program that points to it.
PrintBench::PrintBench(const std::vector<Record>& index, const ResultWindow& window)
    : work(index), inside(work.dir.path()), p(std::make_unique<Program>()) {
    p->console.backend = &keys;
    OpenIndexFile(*p);
    SetDefaults(*p);
    p->print.outputDevice = "FILE   ";
    WriteFile(work.File("TEMP/Srch1.QD$"), ResultFileBytes(window));
    WindowSlot& slot = p->browser.slots[1];
    slot.fullPath = work.File("TEMP/Srch1.QD$");
    slot.fileName = std::string_view(slot.fullPath);
    OpenFile(slot.file, slot.fullPath, OpenMode::kReadWrite);
    // The slot is filled by hand. The hit counts stand only here, as the result file is written
    // without them.
    slot.header.phrase = std::string_view(window.phrase);
    slot.header.mainHits = window.mainHits;
    slot.header.subHits = window.subHits;
    slot.header.partHits = window.partHits;
    slot.entryCount = static_cast<std::int32_t>(window.entries.size());
    p->browser.windowCount = 1;
    p->browser.currentSlot = 1;
}

std::string PrintBench::PrintToFile() {
    PrintCurrentWindow(*p);
    return ReadFile(PrintFileName(p->print.printFileCounter));
}

namespace page {

const std::string kSetUp = "\x1B\x32\x1B\x21\x01\r\n";
const std::string kRules(93, '\xC4');

std::string Rule(char left, char right) {
    return left + kRules + right + "\r\n";
}
std::string Line(const std::string& content) {
    return "\xB3" + content + "\xB3\r\n";
}

std::string TitleContent(const std::string& title) {
    // Commands take no column: 24 blanks, a title of 43 bytes, one blank and 25 more make the 93
    // of a rule.
    return std::string(24, ' ') + "\x1Bq\x03" + title + " " + std::string("\x1Bq\0", 3) +
           std::string(25, ' ');
}

std::string EndFooter() {
    // These 15 bytes and the 78 rules below fill the 93 columns between the corners; in the
    // continued footer it is 26 and 67.
    const std::string end = "\xC4\xC4 \xF6\x91\x8B\x8B\xFE\x91\x8B\x8B\x95 \xC4\xC4";
    return "\xC0" + end + std::string(78, '\xC4') + "\xD9\x0C";
}

std::string ContinuedFooter() {
    const std::string more =
        "\xC4\xC4 ...\xA2\xE3\x93 \xF9\x9F\xEA\xAC \xA4\xA2 \xF9\xF5\x90\xA2\x90 \xC4\xC4";
    return "\xC0" + more + std::string(67, '\xC4') + "\xD9\x0C";
}

}  // namespace page

// The text may have at most 97 bytes, or the count of blanks wraps round. "abc" gets 94 blanks
// before it and one behind; dropping the first five bytes leaves 93.
std::string PrintedTitle(const std::string& text) {
    const std::string title = std::string(97 - text.size(), ' ') + text + " ";
    return title.substr(98 - 93);
}

}  // namespace fehrest::test
