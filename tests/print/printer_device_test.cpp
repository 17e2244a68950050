// Jobs for the printer go to the spooler through "lp -o raw" with the job on
// its standard input. A stand-in lp on PATH records what it was given; a
// missing or failing lp is the printer not being ready, fatal 160.
#include "print/printer_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "platform/fatal.h"
#include "print/print_bench.h"
#include "print/print_window.h"

namespace fehrest::test {
namespace {

// PATH holds only a directory with the given lp script (none when empty).
class StandInSpooler {
  public:
    explicit StandInSpooler(const std::string& script) {
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
        if (!script.empty()) {
            WriteFile(bin_.File("lp"), "#!/bin/sh\n" + script);
            ::chmod(bin_.File("lp").c_str(), 0755);
        }
        ::setenv("PATH", bin_.path().c_str(), 1);
        ::setenv("STAND_IN_DIR", bin_.path().c_str(), 1);
    }
    ~StandInSpooler() { ::setenv("PATH", savedPath_.c_str(), 1); }
    std::string Received() const { return ReadFile(bin_.File("job")); }
    std::string Arguments() const { return ReadFile(bin_.File("args")); }

  private:
    TempDir bin_;
    std::string savedPath_;
};

// A shell without PATH: the stand-in names its tools in full.
const std::string kRecordingLp =
    "echo \"$*\" > \"$STAND_IN_DIR/args\"\n/bin/cat > \"$STAND_IN_DIR/job\"\n"
    "echo 'request id is raw-1 (1 file(s))'\n";

std::vector<Record> Titles() {
    return {{"main one", '*', 1, 0, 0}, {"a part line", '.', 1, 2, 3}, {"sub", '/', 1, 2, 0}};
}

int PrintEndsWith(PrintBench& bench) {
    try {
        PrintCurrentWindow(*bench.p);
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.message.rfind("Runtime error 160 at PRN", 0), 0u) << e.message;
        return e.status;
    }
    return 0;
}

TEST(Spooler, ReceivesTheJobByteForByteAsARawJob) {
    PrintBench toFile(Titles(), WholeIndexWindow(3));
    const std::string job = toFile.PrintToFile();

    StandInSpooler lp(kRecordingLp);
    PrintBench bench(Titles(), WholeIndexWindow(3));
    bench.p->print.outputDevice = "PRINTER";
    EXPECT_EQ(PrintEndsWith(bench), 0);
    EXPECT_EQ(lp.Received(), job);
    EXPECT_EQ(lp.Arguments(), "-o raw\n");
    EXPECT_EQ(bench.p->print.printFileCounter, 0);  // no file job was counted
}

TEST(Spooler, MissingOrFailingLpIsThePrinterNotReady) {
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"no lp on PATH", ""},
        {"no default destination: ends before reading", "exit 1\n"},
        {"scheduler down: reads the job, then fails", "/bin/cat > /dev/null\nexit 1\n"},
        {"killed", "kill -9 $$\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInSpooler lp(c.script);
        // Enough lines that lp's early end meets the writes.
        PrintBench bench(std::vector<Record>(400, Record{"line", '*', 1, 0, 0}),
                         WholeIndexWindow(400));
        bench.p->print.outputDevice = "PRINTER";
        EXPECT_EQ(PrintEndsWith(bench), 160);
    }
}

}  // namespace
}  // namespace fehrest::test
