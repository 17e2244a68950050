// A print job through a real CUPS scheduler that the test starts itself (its
// own configuration, spool and socket, a queue whose device is a file): the
// bytes that reach the device are the job's. Skipped, with the reason, where
// cupsd cannot start.
#include <gtest/gtest.h>

#include <string>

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

TEST_F(PrivateCups, TheDeviceReceivesTheJobByteForByte) {
    PrintBench toFile(Index(), WholeIndexWindow(70));
    toFile.p->print.printerType = "(COLOR)";
    const std::string job = toFile.PrintToFile();
    ASSERT_GT(job.size(), 7000u);

    PrintBench bench(Index(), WholeIndexWindow(70));
    bench.p->print.printerType = "(COLOR)";
    bench.p->print.outputDevice = "PRINTER";
    PrintCurrentWindow(*bench.p);
    EXPECT_EQ(DeviceOutput(job.size()), job);
}

TEST_F(PrivateCups, ASchedulerThatIsDownIsThePrinterNotReady) {
    StopScheduler();
    PrintBench bench(Index(), WholeIndexWindow(70));
    bench.p->print.outputDevice = "PRINTER";
    try {
        PrintCurrentWindow(*bench.p);
        FAIL() << "the job was taken";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 160);
    }
}

}  // namespace
}  // namespace fehrest::test
