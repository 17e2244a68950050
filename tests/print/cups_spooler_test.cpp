// A print job through a real CUPS scheduler that the test starts itself (its
// own configuration, spool and socket, a queue whose device is a file): the
// bytes that reach the device are the job's. Skipped, with the reason, where
// cupsd cannot start.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/fatal.h"
#include "print/print_bench.h"
#include "print/print_window.h"

namespace fehrest::test {
namespace {

std::string Script() {
    const char* source = std::getenv("FEHREST_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/print/private_cups.sh";
}

int RunScript(const std::string& action, const std::string& dir, const std::string& log) {
    const std::string command =
        "/bin/sh '" + Script() + "' " + action + " '" + dir + "' >'" + log + "' 2>&1";
    return std::system(command.c_str());
}

class PrivateCups : public ::testing::Test {
  protected:
    void SetUp() override {
        scheduler_ = home_.File("cups");
        // The scheduler runs its filter as an unprivileged user, who must be
        // able to pass through the test's directory.
        ::chmod(home_.path().c_str(), 0711);
        if (RunScript("start", scheduler_, home_.File("start.log")) != 0)
            GTEST_SKIP() << "cupsd cannot start here: " << ReadFile(home_.File("start.log"));
        started_ = true;
        // The scheduler's default destination, not one of the user's own.
        ::setenv("CUPS_SERVER", (scheduler_ + "/run/cups.sock").c_str(), 1);
        ::setenv("HOME", home_.path().c_str(), 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
    }
    void TearDown() override { StopScheduler(); }
    void StopScheduler() {
        if (started_) RunScript("stop", scheduler_, home_.File("stop.log"));
        started_ = false;
    }

    // The device file once it holds as many bytes as expected (or the wait ends).
    std::string DeviceOutput(std::size_t expected) const {
        const std::string device = scheduler_ + "/out";
        std::string got;
        for (int i = 0; i < 300; ++i) {
            got = ReadFile(device);
            if (got.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return got;
    }

    TempDir home_;
    std::string scheduler_;
    bool started_ = false;
};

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
