// Test support: temporary working directories, hand-made data files, and running
// the whole program headless in such a directory with a key script.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "records/program.h"

namespace fehrest::test {

// A fresh directory under the system's temp dir, removed with its contents.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

  private:
    std::string path_;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// One index record: title (visual order, up to 98 bytes, right-aligned the way
// the builder writes it), mark and numbers.
struct Record {
    std::string title;
    char mark = '*';
    int mainNo = 1, subNo = 0, partNo = 0;
};
std::string IndexRecordBytes(const Record& r);
void WriteIndexFile(const std::string& path, const std::vector<Record>& records);

// Word index files that hold no word, in dir.
void WriteEmptyWordIndex(const std::string& dir);

// A working directory holding an index file, an empty TEMP/, and (until the
// test writes real ones) word index files that hold no word.
struct WorkDir {
    TempDir dir;
    explicit WorkDir(const std::vector<Record>& records);
    WorkDir();  // no data files at all
    std::string File(const std::string& name) const { return dir.File(name); }
};

// Runs the whole program in dir with the given keys. The run ends at Alt-X, at a
// fatal error or when the script runs out.
struct RunResult {
    int status = 0;
    std::string message;  // "Runtime error ..." for a fatal end
    bool scriptEnded = false;
};

class Run {
  public:
    Run() : program(std::make_unique<Program>()) { program->console.backend = &keys; }
    RunResult In(const std::string& dir);  // chdir there, run, chdir back

    HeadlessBackend keys;
    std::unique_ptr<Program> program;
};

// The key that ends a title screen page in tests; both pages consume one.
inline constexpr std::uint8_t kTitleKey = ' ';
inline HeadlessBackend& SkipTitle(HeadlessBackend& keys) {
    return keys.Key(kTitleKey).Key(kTitleKey);
}

// Records numbered 0..n-1, each a main title whose title text ends in its
// number, so a test can tell which entry a screen line shows.
std::vector<Record> NumberedRecords(int n);

// A result file: the 512-byte header (phrase and level set) and its entries.
void WriteResultFile(const std::string& path, const std::string& phrase,
                     const std::vector<ResultEntry>& entries);

// A Program on the index file at indexPath with the defaults set and the main
// screen drawn, for tests of the store and the window without the main loop.
std::unique_ptr<Program> ProgramOnIndex(const std::string& indexPath, Backend* backend = nullptr);

// Runs the main loop on p until its key script runs out; the screen and the
// window table stay as the last key left them.
void RunLoopUntilKeysEnd(Program& p);

// The status of the ProgramExit that f ends with, or -1 when it returns.
int ExitStatus(const std::function<void()>& f);

// The text of a screen row as bytes (columns from..to, 1-based, inclusive).
std::string RowBytes(const Console& c, int row, int from = 1, int to = 80);

}  // namespace fehrest::test
