// fehrest-print --send through a private CUPS scheduler: the raw queue's
// device gets the job byte for byte, the PDF queue's a PDF whose words are
// the job's, and each job reaches the state completed; a stopped queue, one
// that refuses jobs, a destination that does not exist and a scheduler that
// is down all fail with nothing queued.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>
#include <thread>

#include "print/print_tool_check.h"
#include "print/private_cups.h"

namespace fehrest::test {
namespace {

class SendJob : public PrivateCups {
  protected:
    void SetUp() override {
        PrivateCups::SetUp();
        if (IsSkipped()) return;
        ASSERT_FALSE(Sample().colour.empty()) << "the sample run printed nothing";
        job_ = home_.File("OUTPUT.1");
        WriteFile(job_, Sample().colour);
    }
    Ran Send(const std::string& environment = "") {
        return Shell(environment + " " + Printer() + " --send " + Quoted(job_));
    }
    // The request id fehrest-print names ("fehrest-raw-3"), empty for none.
    static std::string RequestId(const Ran& r) {
        std::smatch m;
        return std::regex_search(r.output, m, std::regex(R"(request id is (\S+))")) ? m[1].str()
                                                                                    : "";
    }
    // Whether the scheduler lists the job among its completed ones, asked
    // until it does or the wait ends.
    bool Completed(const std::string& id) {
        for (int i = 0; i < 200; ++i) {
            const Ran r = Shell("lpstat -W completed -o");
            if (std::regex_search(r.output, std::regex("^" + id + " ", std::regex::multiline)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    bool NothingQueued() { return Shell("lpstat -o").output.empty(); }
    std::string job_;
};

TEST_F(SendJob, TheRawQueueGetsTheJobByteForByte) {
    const Ran r = Send();
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string id = RequestId(r);
    EXPECT_EQ(id.rfind("fehrest-raw-", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("(ESC/P)"), std::string::npos) << r.output;
    EXPECT_TRUE(Completed(id)) << Shell("lpstat -W all -o").output;
    EXPECT_TRUE(DeviceOutput(Sample().colour.size()) == Sample().colour);
}

TEST_F(SendJob, AQueueThatTakesPdfGetsThePdfWithTheJobsWords) {
    if (!HavePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
    const Ran r = Send("LPDEST=fehrest-pdf");
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string id = RequestId(r);
    EXPECT_EQ(id.rfind("fehrest-pdf-", 0), 0u) << r.output;
    EXPECT_TRUE(Completed(id)) << Shell("lpstat -W all -o").output;
    const std::string pdf = DeviceOutput(10000, "pdf-out");
    ASSERT_EQ(pdf.substr(0, 5), "%PDF-");
    EXPECT_TRUE(PdfLetters(scheduler_ + "/pdf-out") == JobLetters(Sample().colour));
}

TEST_F(SendJob, NoJobWithoutADestinationOrAQueueThatTakesIt) {
    struct Case {
        const char* name;
        const char* setUp;        // run before the send
        const char* environment;  // for the send
        const char* says;
    } cases[] = {
        {"a stopped queue", "cupsdisable fehrest-raw", "", "fehrest-raw is stopped"},
        {"a queue that refuses jobs", "cupsenable fehrest-raw && cupsreject fehrest-raw", "",
         "fehrest-raw is not accepting jobs"},
        {"no such destination", "cupsaccept fehrest-raw", "LPDEST=nowhere", "no default printer"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(Shell(c.setUp).status, 0) << c.name;
        const Ran r = Send(c.environment);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.name << "\n" << r.output;
        EXPECT_TRUE(NothingQueued()) << c.name << "\n" << Shell("lpstat -o").output;
    }
    StopScheduler();
    const Ran down = Send();
    EXPECT_EQ(down.status, 1) << down.output;
    EXPECT_NE(down.output.find("no default printer"), std::string::npos) << down.output;
}

}  // namespace
}  // namespace fehrest::test
