// The browser's print job through fehrest-print and a real CUPS scheduler
// that the test starts itself: the raw queue's device gets the job's bytes,
// the PDF queue's a PDF, and each job is completed; a stopped queue, no
// destination and a scheduler that is down end the run with error 160 and
// leave no job behind.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <thread>

#include "platform/fatal.h"
#include "print/print_bench.h"
#include "print/print_window.h"
#include "print/private_cups.h"

namespace fehrest::test {
namespace {

std::vector<Record> Index() {
    std::vector<Record> records;
    for (int i = 0; i < 70; ++i)
        records.push_back({"line " + std::to_string(i), i % 3 == 0 ? '*' : '.', i + 1, 1, i % 3});
    return records;
}

// A shell command's output.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

// Whether the scheduler has a completed job on the queue, asked until it
// does or the wait ends.
bool CompletedOn(const std::string& queue) {
    for (int i = 0; i < 200; ++i) {
        if (std::regex_search(Output("lpstat -W completed -o " + queue),
                              std::regex("^" + queue + "-[0-9]+ ", std::regex::multiline)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

std::string JobToFile() {
    PrintBench toFile(Index(), WholeIndexWindow(70));
    toFile.p->print.printerType = "(COLOR)";
    return toFile.PrintToFile();
}

// Prints the window to the printer; the status the run ended with, 0 for none.
int PrintToPrinter() {
    PrintBench bench(Index(), WholeIndexWindow(70));
    bench.p->print.printerType = "(COLOR)";
    bench.p->print.outputDevice = "PRINTER";
    try {
        PrintCurrentWindow(*bench.p);
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.message.rfind("Runtime error 160 at PRN (fehrest-print failed)", 0), 0u)
            << e.message;
        return e.status;
    }
    return 0;
}

TEST_F(PrivateCups, TheRawQueuesDeviceReceivesTheJobByteForByte) {
    const std::string job = JobToFile();
    ASSERT_GT(job.size(), 7000u);
    EXPECT_EQ(PrintToPrinter(), 0);
    EXPECT_TRUE(CompletedOn("fehrest-raw")) << Output("lpstat -W all -o");
    EXPECT_EQ(DeviceOutput(job.size()), job);
}

TEST_F(PrivateCups, AQueueThatTakesPdfReceivesAPdf) {
    ::setenv("LPDEST", "fehrest-pdf", 1);
    EXPECT_EQ(PrintToPrinter(), 0);
    ::unsetenv("LPDEST");
    EXPECT_TRUE(CompletedOn("fehrest-pdf")) << Output("lpstat -W all -o");
    EXPECT_EQ(DeviceOutput(5, "pdf-out").substr(0, 5), "%PDF-");
}

TEST_F(PrivateCups, AStoppedQueueOrNoDestinationIsThePrinterNotReady) {
    ASSERT_EQ(std::system("cupsdisable fehrest-raw"), 0);
    EXPECT_EQ(PrintToPrinter(), 160);
    EXPECT_EQ(Output("lpstat -o"), "");
    ASSERT_EQ(std::system("cupsenable fehrest-raw && lpadmin -x fehrest-raw"), 0);
    EXPECT_EQ(PrintToPrinter(), 160);
    EXPECT_EQ(Output("lpstat -o"), "");
}

TEST_F(PrivateCups, ASchedulerThatIsDownIsThePrinterNotReady) {
    StopScheduler();
    EXPECT_EQ(PrintToPrinter(), 160);
}

}  // namespace
}  // namespace fehrest::test
