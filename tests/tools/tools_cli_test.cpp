// fehrest-build and fehrest-dump as a user runs them: usage, help and
// version (the browser's too), exit statuses, messages that name the file, line and column, and
// the check of freshly built and of damaged data files.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>

#include "format/file_format.h"
#include "platform/file_io.h"
#include "tools_fixture.h"

namespace fehrest::tools::test {
namespace {

// Each test runs a built program through the shell and judges it by its exit status and the text
// it printed. RunTool fills a Ran and Contains searches it. The tests that need files make them in
// a TempDir of their own, and where a later run reads what an earlier one wrote, the order of the
// runs matters.
struct Ran {
    // Stays -1 when the pipe cannot be opened or the command does not exit normally. An exit
    // status lies between 0 and 255, so -1 equals none that a test expects.
    int status = -1;
    std::string output;  // stdout and stderr together
};

// Keeps the shell from splitting or expanding a path. The string must hold no single quote, which
// would end the quoting early.
std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// With stdoutOnly, what the program writes to standard error is dropped.
Ran RunTool(const std::string& tool, const std::string& args, bool stdoutOnly = false) {
    Ran r;
    // The arguments go in unquoted, so one string can carry several of them and even a
    // redirection; callers quote their own paths.
    const std::string command =
        Quoted(BinDir() + "/" + tool) + " " + args + (stdoutOnly ? " 2>/dev/null" : " 2>&1");
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    // The output is read to its end before pclose, since a program still writing could otherwise
    // block or be stopped by the closed pipe.
    std::size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int raw = pclose(pipe);
    // pclose gives a wait status, not the exit status: on Linux an exit with 2 comes back as 512,
    // which WEXITSTATUS turns into 2 again.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

bool Contains(const Ran& r, const std::string& text) {
    return r.output.find(text) != std::string::npos;
}

// Help and version answer on standard output with status 0; bad usage is 2
// for the tools and 64 for the browser, whose other statuses are its runs'.
TEST(ToolsCli, HelpVersionAndBadUsage) {
    struct Case {
        const char* tool;
        const char* args;
        int status;
        // A part of the output is enough, so "fehrest-build 1." holds for any version that starts
        // with 1.
        const char* says;
    } cases[] = {
        {"fehrest-build", "--help", 0, "Usage: fehrest-build [--fanout N] SOURCE.tsv OUTDIR"},
        {"fehrest-build", "-h", 0, "Usage: fehrest-build"},
        {"fehrest-build", "--version", 0, "fehrest-build 1."},
        {"fehrest-build", "-V", 0, "fehrest-build 1."},
        {"fehrest-build", "", 2, "expected SOURCE.tsv and OUTDIR"},
        {"fehrest-build", "a.tsv out --fanout 25", 2, "--fanout takes a number from 2 to 24"},
        {"fehrest-build", "--fanout=1 a.tsv out", 2, "--fanout takes a number from 2 to 24"},
        {"fehrest-build", "a.tsv out --fanout", 2, "--fanout takes"},
        {"fehrest-build", "--frobnicate a b", 2, "unknown option --frobnicate"},
        {"fehrest-build", "--frob=1 a b", 2, "unknown option --frob"},
        {"fehrest-build", "-x a b", 2, "unknown option -x"},
        {"fehrest-build", "--synthetic 0 x.tsv", 2, "--synthetic takes"},
        {"fehrest-build", "-- a.tsv", 2, "expected SOURCE.tsv and OUTDIR"},
        {"fehrest-dump", "--help", 0, "Usage: fehrest-dump FILE"},
        {"fehrest-dump", "-h", 0, "Usage: fehrest-dump FILE"},
        {"fehrest-dump", "--version", 0, "fehrest-dump 1."},
        {"fehrest-dump", "-V", 0, "fehrest-dump 1."},
        {"fehrest-dump", "", 2, "no file given"},
        {"fehrest-dump", "--check", 2, "--check takes one DIR"},
        {"fehrest-dump", "--check=a b", 2, "--check takes one DIR"},
        {"fehrest-dump", "-q x", 2, "unknown option -q"},
        {"fehrest", "--help", 0, "Run it in the folder that holds the index MELQ01.qdn"},
        {"fehrest", "-h", 0, "Usage: fehrest [--help | --version]"},
        {"fehrest", "--version", 0, "fehrest 1."},
        {"fehrest", "-V", 0, "fehrest 1."},
        {"fehrest", "index", 64, "fehrest takes no arguments but --help and --version"},
        {"fehrest", "--frobnicate", 64, "fehrest takes no arguments"},
        {"fehrest", "-- -h", 64, "fehrest takes no arguments"},
    };
    for (const Case& c : cases) {
        // Input from /dev/null ends at once, so a program that reads it cannot wait for a key.
        // Cases with status 0 drop standard error, so help printed there would fail the test.
        const Ran r = RunTool(c.tool, std::string(c.args) + " </dev/null", c.status == 0);
        EXPECT_EQ(r.status, c.status) << c.tool << " " << c.args << "\n" << r.output;
        EXPECT_TRUE(Contains(r, c.says)) << c.tool << " " << c.args << "\n" << r.output;
    }
}

TEST(ToolsCli, ABadSourceNamesFileLineAndColumnAndWritesNothing) {
    fehrest::test::TempDir dir;
    const std::string source = dir.File("bad.tsv");
    fehrest::test::WriteFile(source, Source("*\t1\t0\t0\tباب\n?\t1\t0\t0\tگل\n"));
    const Ran r = RunTool("fehrest-build", Quoted(source) + " " + Quoted(dir.path()));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r, source + ":3:1: unknown level '?'")) << r.output;
    EXPECT_FALSE(FileExists(dir.File(kIndexFileName)));

    const Ran missing =
        RunTool("fehrest-build", Quoted(dir.File("none.tsv")) + " " + Quoted(dir.path()));
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(Contains(missing, "cannot read")) << missing.output;

    // A valid source replaces the bad one, so the outcome of the next two runs turns on the output
    // folder alone.
    fehrest::test::WriteFile(source, Source("*\t1\t0\t0\tباب\n"));
    // A missing OUTDIR is made; one whose parent is missing too is an error.
    const Ran made = RunTool("fehrest-build", Quoted(source) + " " + Quoted(dir.File("new")));
    EXPECT_EQ(made.status, 0) << made.output;
    EXPECT_TRUE(FileExists(dir.File("new/") + kIndexFileName));
    const Ran noDir =
        RunTool("fehrest-build", Quoted(source) + " " + Quoted(dir.File("absent/deeper")));
    EXPECT_EQ(noDir.status, 1);
    EXPECT_TRUE(Contains(noDir, "cannot make")) << noDir.output;
}

TEST(ToolsCli, TheBuiltSampleDumpsAndPassesTheCheckAndDamageFailsIt) {
    fehrest::test::TempDir dir;
    // The joined form of --fanout and the "--" that ends the options are tried here along with the
    // build.
    const Ran built =
        RunTool("fehrest-build", "--fanout=3 -- " + Quoted(SourceDir() + "/data/sample/index.tsv") +
                                     " " + Quoted(dir.path()));
    ASSERT_EQ(built.status, 0) << built.output;
    const Ran check = RunTool("fehrest-dump", "--check " + Quoted(dir.path()));
    EXPECT_EQ(check.status, 0) << check.output;
    EXPECT_TRUE(Contains(check, "ok: ")) << check.output;

    // With two files in one run, the word tree's part is looked for below by its "== " heading,
    // followed directly by its levels.
    const Ran dump = RunTool("fehrest-dump", "-- " + Quoted(dir.File(kIndexFileName)) + " " +
                                                 Quoted(dir.File(kWordTreeFileName)));
    EXPECT_EQ(dump.status, 0);
    EXPECT_TRUE(Contains(dump, "    1 *     1   0   0  پادشاهی و فرمانروایی"))
        << dump.output.substr(0, 400);
    EXPECT_TRUE(Contains(dump, "== " + dir.File(kWordTreeFileName) + "\nlevels "));

    std::string tree = fehrest::test::ReadFile(dir.File(kWordTreeFileName));
    // Blocks count from 0, so the byte at kWordBlockSize opens block 1. 99 is above the largest
    // fan-out the builder takes, 24, and the file keeps its length, so only the count is wrong.
    tree[kWordBlockSize] = 99;  // the first leaf counts 99 entries
    fehrest::test::WriteFile(dir.File(kWordTreeFileName), tree);
    const Ran damaged = RunTool("fehrest-dump", "--check " + Quoted(dir.path()));
    EXPECT_EQ(damaged.status, 1);
    EXPECT_TRUE(Contains(damaged, "block 1 counts 99 entries")) << damaged.output;
}

TEST(ToolsCli, SyntheticSourcesAreWrittenToAFile) {
    fehrest::test::TempDir dir;
    const Ran r = RunTool("fehrest-build", "--synthetic 250 --seed 3 " + Quoted(dir.File("s.tsv")));
    ASSERT_EQ(r.status, 0) << r.output;
    // The generator must give the same bytes for the same size and seed, or the file could not
    // equal a second call made here.
    EXPECT_EQ(fehrest::test::ReadFile(dir.File("s.tsv")), SyntheticIndexSource(250, 3));
}

TEST(ToolsCli, ADamagedPrintFileFailsTheDumpWithItsDefectNamed) {
    fehrest::test::TempDir dir;
    fehrest::test::WriteFile(dir.File("OUTPUT.1"), "\x1B\x32\r\n\x92\x91\x93\r\n\x0C");
    // The same job without its closing form feed. It has 2 + 2 + 3 + 2 = 9 bytes, at offsets 0 to
    // 8, so the message names byte 9, where the next one should stand.
    fehrest::test::WriteFile(dir.File("OUTPUT.2"), "\x1B\x32\r\n\x92\x91\x93\r\n");
    const Ran whole = RunTool("fehrest-dump", Quoted(dir.File("OUTPUT.1")));
    EXPECT_EQ(whole.status, 0) << whole.output;
    const Ran cut = RunTool("fehrest-dump", Quoted(dir.File("OUTPUT.2")));
    EXPECT_EQ(cut.status, 1) << cut.output;
    EXPECT_TRUE(Contains(cut, "fehrest-dump: " + dir.File("OUTPUT.2") +
                                  ": not a whole print job: byte 9: the job is cut off"))
        << cut.output;
}

TEST(ToolsCli, AFileOfNoKnownShapeIsAnError) {
    fehrest::test::TempDir dir;
    // The file exists and can be read, so the error comes from its content alone.
    fehrest::test::WriteFile(dir.File("notes.txt"), "hello");
    const Ran r = RunTool("fehrest-dump", Quoted(dir.File("notes.txt")));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r, "not a file of fehrest")) << r.output;
}

}  // namespace
}  // namespace fehrest::tools::test
