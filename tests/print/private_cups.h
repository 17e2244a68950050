// A test fixture around private_cups.sh: a CUPS scheduler of the test's own
// (configuration, spool and socket in a temporary directory) with a raw queue,
// fehrest-raw, as its default destination and a queue that takes PDF,
// fehrest-pdf, each printing into a file. Skipped, with the reason, where
// cupsd cannot start.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/scenario.h"

namespace fehrest::test {

class PrivateCups : public ::testing::Test {
  protected:
    void SetUp() override {
        scheduler_ = home_.File("cups");
        // The scheduler runs its filter as an unprivileged user, who must be
        // able to pass through the test's directory.
        ::chmod(home_.path().c_str(), 0711);
        if (RunScript("start", home_.File("start.log")) != 0)
            GTEST_SKIP() << "cupsd cannot start here: " << ReadFile(home_.File("start.log"));
        started_ = true;
        // The scheduler's default destination, not one of the user's own.
        ::setenv("CUPS_SERVER", Socket().c_str(), 1);
        ::setenv("HOME", home_.path().c_str(), 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
    }
    void TearDown() override { StopScheduler(); }
    void StopScheduler() {
        if (started_) RunScript("stop", home_.File("stop.log"));
        started_ = false;
    }
    std::string Socket() const { return scheduler_ + "/run/cups.sock"; }

    // A device file ("out" for fehrest-raw, "pdf-out" for fehrest-pdf) once
    // it holds at least as many bytes as expected, or when the wait ends.
    std::string DeviceOutput(std::size_t expected, const std::string& device = "out") const {
        std::string got;
        for (int i = 0; i < 300; ++i) {
            got = ReadFile(scheduler_ + "/" + device);
            if (got.size() >= expected) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return got;
    }

    TempDir home_;
    std::string scheduler_;
    bool started_ = false;

  private:
    int RunScript(const std::string& action, const std::string& log) const {
        const char* source = std::getenv("FEHREST_SOURCE_DIR");
        const std::string script =
            std::string(source != nullptr ? source : ".") + "/tests/print/private_cups.sh";
        const std::string command =
            "/bin/sh '" + script + "' " + action + " '" + scheduler_ + "' >'" + log + "' 2>&1";
        return std::system(command.c_str());
    }
};

}  // namespace fehrest::test
