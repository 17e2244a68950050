// The whole program on the sample index, headless: printing a search's result
// window through the menu and F7, the main window that cannot be printed, the
// Exit item, and a printer that is not ready.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/main_screen.h"
#include "console/keyboard.h"
#include "print/print_bench.h"
#include "support/scenario.h"

namespace fehrest::test {
namespace {

namespace fs = std::filesystem;

constexpr std::uint8_t kEsc = 27;

// A working directory with the sample index built into it and an empty TEMP.
struct SampleDir {
    SampleDir() {
        // The builder stands beside the test programs.
        const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
        const char* source = std::getenv("FEHREST_SOURCE_DIR");
        if (source == nullptr) return;
        const std::string command = (bin / "fehrest-build").string() + " " + source +
                                    "/data/sample/index.tsv " + dir.path() + " >/dev/null";
        built = std::system(command.c_str()) == 0;
        fs::create_directory(dir.File("TEMP"));
    }
    TempDir dir;
    bool built = false;
};

// What fehrest-dump shows of a file.
std::string Dump(const std::string& file) {
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const std::string command = (bin / "fehrest-dump").string() + " " + file;
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Types «باب» and runs the global search into a result window; the polls of
// its cancel check find no key (the next key read passes over the rest).
HeadlessBackend& SearchBab(HeadlessBackend& keys) {
    return keys.Text("fhf ").Ext(kScanF3).NoKey(5000);
}

// Output to a file through the Print box, then print the current window; the
// polls of the job's cancel check find no key.
HeadlessBackend& PrintToFileByMenu(HeadlessBackend& keys) {
    return keys.Key(kEsc).Text("]of]").NoKey(400);
}

TEST(PrintScenario, ANewRunPrintsBesideEarlierPrintsAndF7PrintsAgain) {
    SampleDir sample;
    ASSERT_TRUE(sample.built);
    WriteFile(sample.dir.File("TEMP/OUTPUT.1"), "an earlier run's first print");
    WriteFile(sample.dir.File("TEMP/OUTPUT.2"), "and its second");
    test::Run run;
    PrintToFileByMenu(SearchBab(SkipTitle(run.keys))).Ext(kScanF7).NoKey(400).Ext(kScanAltX);
    RunResult r = run.In(sample.dir.path());
    EXPECT_EQ(r.status, 0) << r.message;
    EXPECT_FALSE(r.scriptEnded);
    EXPECT_EQ(ReadFile(sample.dir.File("TEMP/OUTPUT.1")), "an earlier run's first print");
    EXPECT_EQ(ReadFile(sample.dir.File("TEMP/OUTPUT.2")), "and its second");
    const std::string third = ReadFile(sample.dir.File("TEMP/OUTPUT.3"));
    EXPECT_EQ(third.substr(0, 7), page::kSetUp);
    EXPECT_EQ(third.substr(third.size() - 2), "\xD9\x0C");
    EXPECT_EQ(ReadFile(sample.dir.File("TEMP/OUTPUT.4")), third);

    // fehrest-dump reads it back: commands by name, the frame as drawn, the
    // title and the end text in reading order, one line per printed line.
    const std::string dump = Dump(sample.dir.File("TEMP/OUTPUT.3"));
    EXPECT_EQ(dump.rfind("{ESC 2: line spacing 1/6 inch}{ESC ! 1: master select}\n", 0), 0u)
        << dump.substr(0, 200);
    for (const char* piece : {"┌─────", "{ESC q 3: character style outline with shadow}",
                              "── پــایــان ──", "{FF}", "( جستجوی : باب )", "( صفحه ۱ )"})
        EXPECT_NE(dump.find(piece), std::string::npos) << piece << "\n" << dump;
}

TEST(PrintScenario, F7InTheMainWindowShowsMessageFourAndPrintsNothing) {
    SampleDir sample;
    ASSERT_TRUE(sample.built);
    test::Run run;
    run.program->print.outputDevice = "FILE   ";
    SkipTitle(run.keys).Ext(kScanF7);
    RunResult r = run.In(sample.dir.path());
    EXPECT_TRUE(r.scriptEnded);
    const std::string message = MessageText(kNoPrintHere).str();
    EXPECT_EQ(RowBytes(run.program->console, 25, 80 - static_cast<int>(message.size()), 79),
              message);
    EXPECT_TRUE(fs::is_empty(sample.dir.File("TEMP")));
}

TEST(PrintScenario, ExitFromTheMenuEndsTheRun) {
    SampleDir sample;
    ASSERT_TRUE(sample.built);
    test::Run run;
    SkipTitle(run.keys).Key(kEsc).Text("o");
    RunResult r = run.In(sample.dir.path());
    EXPECT_FALSE(r.scriptEnded);
    EXPECT_EQ(r.status, 0);
}

TEST(PrintScenario, PrinterNotReadyEndsTheRunWithError160) {
    SampleDir sample;
    ASSERT_TRUE(sample.built);
    test::Run run;
    run.program->printer.path = sample.dir.File("no-fehrest-print");
    SearchBab(SkipTitle(run.keys)).Ext(kScanF7).NoKey(400);
    RunResult r = run.In(sample.dir.path());
    EXPECT_EQ(r.status, 160);
    EXPECT_EQ(r.message.rfind("Runtime error 160 at PRN", 0), 0u) << r.message;
}

}  // namespace
}  // namespace fehrest::test
