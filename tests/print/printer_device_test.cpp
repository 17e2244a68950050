// Jobs for the printer go to "fehrest-print --send" with the job on its
// standard input. A stand-in records what it was given; a missing or failing
// one is the printer not being ready, fatal 160. Without a stand-in the run
// takes the fehrest-print built beside it.
#include "print/printer_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/fatal.h"
#include "print/print_bench.h"
#include "print/print_window.h"

namespace fehrest::test {
namespace {

// A stand-in for fehrest-print made of the given script (none when empty).
class StandInPrinter {
  public:
    explicit StandInPrinter(const std::string& script) {
        if (script.empty()) return;
        WriteFile(Path(), "#!/bin/sh\ndir='" + bin_.path() + "'\n" + script);
        ::chmod(Path().c_str(), 0755);
    }
    std::string Path() const { return bin_.File("fehrest-print"); }
    std::string Received() const { return ReadFile(bin_.File("job")); }
    std::string Arguments() const { return ReadFile(bin_.File("args")); }

  private:
    TempDir bin_;
};

const std::string kRecording =
    "echo \"$*\" > \"$dir/args\"\n/bin/cat > \"$dir/job\"\n"
    "echo 'request id is raw-1 (ESC/P)'\n";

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

TEST(Spooler, ReceivesTheJobByteForByte) {
    PrintBench toFile(Titles(), WholeIndexWindow(3));
    const std::string job = toFile.PrintToFile();

    StandInPrinter printer(kRecording);
    PrintBench bench(Titles(), WholeIndexWindow(3));
    bench.p->print.outputDevice = "PRINTER";
    bench.p->printer.path = printer.Path();
    EXPECT_EQ(PrintEndsWith(bench), 0);
    EXPECT_EQ(printer.Received(), job);
    EXPECT_EQ(printer.Arguments(), "--send\n");
    EXPECT_EQ(bench.p->print.printFileCounter, 0);  // no file job was counted
}

TEST(Spooler, AMissingOrFailingFehrestPrintIsThePrinterNotReady) {
    const struct {
        const char* name;
        std::string script;
    } cases[] = {
        {"no fehrest-print", ""},
        {"a damaged job: ends before reading all", "exit 1\n"},
        {"no destination: reads the job, then fails", "/bin/cat > /dev/null\nexit 1\n"},
        {"killed", "kill -9 $$\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInPrinter printer(c.script);
        // Enough lines that an early end meets the writes.
        PrintBench bench(std::vector<Record>(400, Record{"line", '*', 1, 0, 0}),
                         WholeIndexWindow(400));
        bench.p->print.outputDevice = "PRINTER";
        bench.p->printer.path = printer.Path();
        EXPECT_EQ(PrintEndsWith(bench), 160);
    }
}

TEST(Spooler, FehrestPrintIsTakenFromBesideTheProgram) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(PrinterProgramPath(), (self.parent_path() / "fehrest-print").string());
}

}  // namespace
}  // namespace fehrest::test
