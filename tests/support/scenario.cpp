// Test support: temporary directories, data files and the headless runner.
#include "support/scenario.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/main_loop.h"
#include "app/main_screen.h"
#include "app/run.h"
#include "app/startup.h"
#include "platform/fatal.h"

namespace fehrest::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "fehrest-test-XXXXXX").string();
    // mkdtemp replaces the X's inside tmpl itself, so path_ can be set only after the call.
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A directory without owner write and search rights cannot be emptied, so these are added
    // back, the top directory first so that the walk can enter it.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    for (auto& e : fs::recursive_directory_iterator(path_, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows up here too, because writing to a failed stream leaves it failed.
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string, with no error raised.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Right-aligns the number in exactly width characters and keeps the last digits of one too long:
// 42 in width 5 gets three spaces before it, 1234 in width 3 becomes 234.
static std::string Field(int value, int width) {
    std::string s = std::to_string(value);
    if (static_cast<int>(s.size()) < width) s.insert(0, width - s.size(), ' ');
    return s.substr(s.size() - width);
}

// Each record is 112 bytes when its title is cut or padded to 97: then a space, the mark, 5 + 3 +
// 3 number columns and CR LF. The title "abc" gets 94 spaces before it.
std::string IndexRecordBytes(const Record& r) {
    std::string title = r.title.substr(0, 97);
    std::string out(97 - title.size(), ' ');
    out += title;
    out += ' ';
    out += r.mark;
    out += Field(r.mainNo, 5) + Field(r.subNo, 3) + Field(r.partNo, 3);
    out += "\r\n";
    return out;
}

void WriteIndexFile(const std::string& path, const std::vector<Record>& records) {
    std::string bytes;
    for (const Record& r : records) bytes += IndexRecordBytes(r);
    WriteFile(path, bytes);
}

std::vector<Record> NumberedRecords(int n) {
    std::vector<Record> records;
    // Main numbers start at 1 while titles start at 0, so "entry 0" has main number 1.
    for (int i = 0; i < n; ++i) records.push_back({"entry " + std::to_string(i), '*', i + 1, 0, 0});
    return records;
}

void WriteResultFile(const std::string& path, const std::string& phrase,
                     const std::vector<ResultEntry>& entries) {
    // The header holds two strings, each behind a length byte: the phrase at 0, cut to 255 so its
    // length fits the byte, and the five-character level set at 256. Unused bytes stay zero.
    std::string bytes(512, '\0');
    std::string cut = phrase.substr(0, 255);
    bytes[0] = static_cast<char>(cut.size());
    bytes.replace(1, cut.size(), cut);
    bytes[256] = 5;
    bytes.replace(257, 5, "./*--");
    for (const ResultEntry& e : entries) {
        auto r = static_cast<std::uint32_t>(e.record);
        // The record number goes low byte first, so 258 is written as 02 01 00 00; with the level
        // mark and the kind an entry takes six bytes.
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((r >> (8 * i)) & 0xFF);
        bytes += static_cast<char>(e.levelMark);
        bytes += static_cast<char>(e.kind);
    }
    WriteFile(path, bytes);
}

// The index is opened in slot 0 before the defaults are set and the screen drawn. A null backend
// leaves the console's own in place.
std::unique_ptr<Program> ProgramOnIndex(const std::string& indexPath, Backend* backend) {
    auto p = std::make_unique<Program>();
    if (backend != nullptr) p->console.backend = backend;
    OpenFile(p->browser.slots[0].file, indexPath, OpenMode::kRead);
    SetDefaults(*p);
    DrawMainScreen(*p);
    return p;
}

// Only the script's end is swallowed; a ProgramExit goes on to the caller.
void RunLoopUntilKeysEnd(Program& p) {
    try {
        MainLoop(p);
    } catch (const ScriptEnded&) {
    }
}

WorkDir::WorkDir() = default;

void WriteEmptyWordIndex(const std::string& dir) {
    // A tree of one level whose root, block 1, holds no key; a list of no words.
    std::string header(512, '\0');
    header[3] = 1;
    header[4] = 1;
    // The header fills block 0, so the 512 zero bytes after it are block 1, the root.
    WriteFile(dir + "/melq02.qdn", header + std::string(512, '\0'));
    WriteFile(dir + "/MELQ03.qdn", "");
}

WorkDir::WorkDir(const std::vector<Record>& records) {
    WriteIndexFile(dir.File("MELQ01.qdn"), records);
    WriteEmptyWordIndex(dir.path());
    fs::create_directory(dir.File("TEMP"));
}

RunResult Run::In(const std::string& dir) {
    // The current directory belongs to the whole process, so it is put back after a normal return
    // and after either end caught below.
    fs::path back = fs::current_path();
    fs::current_path(dir);
    RunResult result;
    try {
        result.status = RunFehrest(*program);
    } catch (const ProgramExit& e) {
        result.status = e.status;
        result.message = e.message;
    } catch (const ScriptEnded&) {
        // The status stays 0 here, so scriptEnded is what tells this end from a normal return of
        // 0.
        result.scriptEnded = true;
    }
    fs::current_path(back);
    return result;
}

int ExitStatus(const std::function<void()>& f) {
    try {
        f();
    } catch (const ProgramExit& e) {
        return e.status;
    }
    return -1;
}

std::string RowBytes(const Console& c, int row, int from, int to) {
    std::string s;
    // CharAt takes the column before the row.
    for (int x = from; x <= to; ++x) s += static_cast<char>(CharAt(c, x, row));
    return s;
}

}  // namespace fehrest::test
