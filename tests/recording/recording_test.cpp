// The recording: scripted sessions and a long seeded random-key run of the
// whole program on the sample index, shown through the real screen writer.
// Every update's bytes (and every bell) go into a hash per session, and every
// file the session leaves in TEMP/ and every job the spooler took is hashed
// too. The hashes are compared with recording.golden, so a change of what the
// user sees or what the program writes shows at once. Every update is also
// played on libvterm, which must then show the image the update was for: a
// change of the bytes alone (a shorter way to the same screen) keeps every
// screen the user sees, and the images' own hash tells whether those changed.
//
// A change meant to change behaviour makes new hashes with
//   FEHREST_GOLDEN_WRITE=1 ctest --preset release -R Recording
// which rewrites tests/recording/recording.golden; commit it with the change.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/run.h"
#include "builder.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "fuzz_support.h"
#include "persian/keyboard_map.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "platform/headless_backend.h"
#include "platform/layout_keys.h"
#include "platform/screen_glyphs.h"
#include "platform/screen_writer.h"
#include "soak/random_keys.h"
#include "support/golden.h"
#include "support/scenario.h"
#include "support/vterm_screen.h"
#include "support/xterm_strings.h"

namespace fehrest::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kEsc = 27, kEnter = 13, kBackspace = 8;

// FNV-1a, 64 bits: the same on every machine and build.
struct Hash {
    std::uint64_t value = 0xcbf29ce484222325ull;
    void Add(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) value = (value ^ p[i]) * 0x100000001b3ull;
    }
    void Add(const std::string& s) {
        const std::uint64_t size = s.size();
        Add(&size, sizeof size);
        Add(s.data(), s.size());
    }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

// Shows the console through the screen writer wherever a terminal backend
// would (when asked to, and before every key read) and hashes what would go
// out; the keys come from the backend it wraps.
class RecordingBackend final : public Backend {
  public:
    explicit RecordingBackend(Backend& keys) : keys_(keys) {
        writer.strings = test::XtermStrings();
        SetUpScreenWriter(writer, ColourDepth::kSixteen, ScreenGlyph.data());
    }

    void Show(const ScreenView& c) override {
        Record(c);
        keys_.Show(c);
    }
    bool KeyWaiting(const ScreenView& c) override { return keys_.KeyWaiting(c); }
    // The screen the program waits on at each key: what the user sees, however
    // the bytes that brought it there went.
    KeyEvent ReadKey(const ScreenView& c) override {
        cells.Add(c.cells, kScreenBytes);
        const int cursor[3] = {c.cursorColumn + 1, c.cursorRow + 1, c.cursorVisible ? 1 : 0};
        cells.Add(cursor, sizeof cursor);
        ++waits;
        Record(c);
        return keys_.ReadKey(c);
    }
    void Pause(int microseconds) override { keys_.Pause(microseconds); }
    void Bell() override {
        screen.Add("\a");
        keys_.Bell();
    }
    bool BreakChecking() override { return keys_.BreakChecking(); }
    void SetBreakChecking(bool on) override { keys_.SetBreakChecking(on); }
    void Restore() override { keys_.Restore(); }

    // After a foreign write (a new run): the terminal as the writer leaves it.
    void Forget() { terminal_.Play(ForgetScreen(writer)); }

    ScreenWriter writer;
    Hash screen;
    long updates = 0;
    long bytesSent = 0;
    Hash cells;
    long waits = 0;
    long misshown = 0;  // updates after which the terminal did not show their image

  private:
    // An update that sends nothing is no update: how often the program asks
    // to show an unchanged screen is not what it shows.
    void Record(const ScreenView& view) {
        const std::string& bytes =
            UpdateScreen(writer, view.cells, view.cursorRow, view.cursorColumn, view.cursorVisible);
        if (view.cursorVisible != cursorShown_) {
            cursorShown_ = view.cursorVisible;
            screen.Add(view.cursorVisible ? "[cursor shown]" : "[cursor hidden]");
        }
        if (bytes.empty()) return;
        ++updates;
        bytesSent += static_cast<long>(bytes.size());
        screen.Add(bytes);
        terminal_.Play(bytes);
        const std::string wrong = terminal_.Mismatches(view.cells, writer.depth, view.cursorRow,
                                                       view.cursorColumn, view.cursorVisible);
        if (!wrong.empty() && misshown++ == 0)
            ADD_FAILURE() << "update " << updates << " shows\n" << wrong;
    }

    Backend& keys_;
    bool cursorShown_ = false;
    VtermScreen terminal_{kScreenRows, kScreenColumns};
};

// The sample index's data files, an empty TEMP/, and a stand-in for
// fehrest-print that keeps each job it takes in PRINTED, beside TEMP/.
struct SampleDir {
    TempDir dir;
    bool built = false;

    SampleDir() {
        const char* source = std::getenv("FEHREST_SOURCE_DIR");
        if (source == nullptr) return;
        tools::BuildOutput out;
        tools::BuildError err;
        std::string error;
        if (!tools::BuildFromSource(ReadFile(std::string(source) + "/data/sample/index.tsv"), 24,
                                    out, err) ||
            !tools::WriteDataFiles(out, dir.path(), error))
            return;
        fs::create_directory(dir.File("TEMP"));
        fs::create_directory(dir.File("bin"));
        WriteFile(Printer(), "#!/bin/sh\nexec /bin/cat >>'" + dir.File("PRINTED") + "'\n");
        ::chmod(Printer().c_str(), 0755);
        built = true;
    }
    std::string Printer() const { return dir.File("bin/fehrest-print"); }

    // Each file in TEMP/ and the spooler's jobs, by name, with its hash.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.File("TEMP")))
            names.push_back("TEMP/" + e.path().filename().string());
        if (fs::exists(dir.File("PRINTED"))) names.push_back("PRINTED");
        std::sort(names.begin(), names.end());
        std::vector<std::string> lines;
        for (const std::string& name : names) {
            Hash h;
            h.Add(ReadFile(dir.File(name)));
            lines.push_back(name + " " + h.Hex());
        }
        return lines;
    }
};

// The Latin keys that type a Persian word.
std::string KeysFor(const std::u32string& word) {
    std::string keys;
    for (char32_t ch : word) keys += LatinKeyForUnicode(ch);
    return keys;
}

// Runs the whole program once on the script; the run's end (status, message,
// or the script used up) is part of the record.
std::string EndOf(Program& p) {
    try {
        return "status " + std::to_string(RunFehrest(p));
    } catch (const ProgramExit& e) {
        return "status " + std::to_string(e.status) + " " + e.message;
    } catch (const ScriptEnded&) {
        return "script ended";
    }
}

// A session's lines: the screen's hash, the updates counted, the end, then the
// files.
std::vector<std::string> RecordSession(const std::string& name, void (*script)(HeadlessBackend&)) {
    SampleDir sample;
    EXPECT_TRUE(sample.built);
    if (!sample.built) return {};
    HeadlessBackend keys;
    SkipTitle(keys);
    script(keys);
    RecordingBackend recorder(keys);
    auto program = std::make_unique<Program>();
    program->console.backend = &recorder;
    program->printer.path = sample.Printer();
    const fs::path back = fs::current_path();
    fs::current_path(sample.dir.path());
    ResetFileLayer();
    const std::string end = EndOf(*program);
    fs::current_path(back);
    std::vector<std::string> lines{
        name + " cells " + recorder.cells.Hex() + " " + std::to_string(recorder.waits),
        name + " screen " + recorder.screen.Hex() + " " + std::to_string(recorder.updates) +
            " updates " + std::to_string(recorder.bytesSent) + " bytes",
        name + " end " + end};
    for (const std::string& file : sample.Files()) lines.push_back(name + " " + file);
    return lines;
}

void Browse(HeadlessBackend& k) {
    for (int i = 0; i < 6; ++i) k.Ext(kScanDown);
    k.Ext(kScanPgDn).Ext(kScanPgDn).Ext(kScanPgDn).Ext(kScanUp).Ext(kScanPgUp);
    k.Ext(kScanEnd).Ext(kScanUp).Ext(kScanPgUp).Ext(kScanHome).Ext(kScanDown);
    k.Ext(kScanLeft).Ext(kScanRight).Ext(kScanAltX);
}

void Search(HeadlessBackend& k) {
    const std::string darvish = KeysFor(U"درویش");
    k.Text(darvish + " ").Key(kEnter).Key(kEnter);
    k.Key(kBackspace).Text(darvish.substr(darvish.size() - 1) + " ").Key(kEnter);
    k.Ext(kScanF3).NoKey(5000).Ext(kScanDown).Ext(kScanPgDn);
    k.Ext(kScanF3).NoKey(5000).Ext(kScanDown);
    k.Ext(kScanF6).Ext(kScanF6).Ext(kScanShiftF6).Ext(kScanDown).Ext(kScanF10);
    k.Ext(kScanF10).Ext(kScanF6).Ext(kScanAltX);
}

void Menu(HeadlessBackend& k) {
    // Round the bar and down its boxes, then nothing chosen.
    k.Key(kEsc).Ext(kScanRight).Ext(kScanDown).Ext(kScanDown).Ext(kScanLeft).Ext(kScanLeft);
    k.Ext(kScanDown).Key(kEsc).Key(kEsc);
    // The level filter on: main titles alone; some keys; then off again.
    k.Key(kEsc).Text("nt[`").Key(kEsc);
    k.Ext(kScanPgDn).Ext(kScanDown).Ext(kScanDown).Ext(kScanUp).Ext(kScanEnd).Ext(kScanPgUp);
    k.Key(kEsc).Text("nt[`").Key(kEsc);
    k.Ext(kScanPgDn).Ext(kScanDown).Ext(kScanUp);
    k.Key(kEsc).Ext(kScanDown).Text("h").Key(kEsc).Key(kEsc).Ext(kScanPgDn);
    k.Key(kEsc).Ext(kScanDown).Text("h").Key(kEsc).Key(kEsc).Ext(kScanPgDn);
    // Exit from the bar.
    k.Key(kEsc).Ext(kScanRight).Key(kEnter);
}

void Print(HeadlessBackend& k) {
    k.Text("fhf ").Ext(kScanF3).NoKey(5000);
    // Output to a file through the Print box, then F7 again and to the printer.
    k.Key(kEsc).Text("]of]").NoKey(400).Ext(kScanF7).NoKey(400);
    k.Ext(kScanF7).NoKey(400).Ext(kScanF10).Ext(kScanF7).Ext(kScanAltX);
}

// The random keys the soak types, from one seed, the program started again
// whenever the keys end it.
std::vector<std::string> RecordRandomKeys(unsigned seed, long keyCount) {
    SampleDir sample;
    EXPECT_TRUE(sample.built);
    if (!sample.built) return {};
    const fs::path back = fs::current_path();
    fs::current_path(sample.dir.path());
    ResetFileLayer();
    soak::RandomKeys keys(seed, keyCount, sample.dir.File("TEMP"), fuzz::OpenDescriptorCount());
    RecordingBackend recorder(keys);
    std::vector<std::string> ends;
    for (bool more = true; more;) {
        auto p = std::make_unique<Program>();
        p->console.backend = &recorder;
        p->printer.path = sample.Printer();
        keys.program = p.get();
        try {
            ends.push_back(std::to_string(RunFehrest(*p)));
        } catch (const soak::KeysUsedUp&) {
            more = false;
        } catch (const ProgramExit& e) {
            ends.push_back(std::to_string(e.status) + " " + e.message);
            more = false;
        }
        keys.program = nullptr;
        for (WindowSlot& slot : p->browser.slots) {
            CloseFile(slot.file);
            ReleaseHold(slot.hold);
        }
        CloseFile(p->words.tree);
        CloseFile(p->words.list);
        // Each run numbers its result files from 1 again.
        for (const std::string& name : soak::ResultFilesIn(sample.dir.File("TEMP")))
            std::remove(sample.dir.File("TEMP/" + name).c_str());
        // Every run draws its screen anew on a terminal that is cleared.
        recorder.Forget();
    }
    fs::current_path(back);
    Hash endHash;
    for (const std::string& e : ends) endHash.Add(e);
    const std::string name = "random-" + std::to_string(seed);
    std::vector<std::string> lines{
        name + " cells " + recorder.cells.Hex() + " " + std::to_string(recorder.waits),
        name + " screen " + recorder.screen.Hex() + " " + std::to_string(recorder.updates) +
            " updates " + std::to_string(recorder.bytesSent) + " bytes",
        name + " end " + std::to_string(ends.size()) + " runs " + endHash.Hex() + " " +
            std::to_string(keys.counts.keys) + " keys"};
    for (const std::string& file : sample.Files()) lines.push_back(name + " " + file);
    return lines;
}

TEST(Recording, EverySessionShowsAndWritesWhatItDidBefore) {
    std::vector<std::string> lines;
    for (auto [name, script] :
         std::initializer_list<std::pair<const char*, void (*)(HeadlessBackend&)>>{
             {"browse", Browse}, {"search", Search}, {"menu", Menu}, {"print", Print}}) {
        std::vector<std::string> session = RecordSession(name, script);
        lines.insert(lines.end(), session.begin(), session.end());
    }
    std::vector<std::string> random = RecordRandomKeys(20260, 20000);
    lines.insert(lines.end(), random.begin(), random.end());

    std::string made;
    for (const std::string& line : lines) made += line + "\n";
    ExpectGolden(made, "tests/recording/recording.golden");
}

}  // namespace
}  // namespace fehrest::test
