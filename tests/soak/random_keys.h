// The long random-key run: a backend that types seeded random keys (single keys
// and short runs a user would type: a word, a trip through the menu to the
// print settings or the level toggles) into the whole program, and checks the
// run's invariants every time the main loop waits for a key.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>

#include "platform/backend.h"
#include "records/program.h"

namespace fehrest::soak {

// Thrown by the backend once the run's keys are all typed.
struct KeysUsedUp {};

struct SoakCounts {
    long keys = 0, checks = 0, polls = 0, runs = 0;
    long searches = 0, prints = 0, menus = 0;
    int mostWindows = 0;
};

class RandomKeys final : public Backend {
  public:
    RandomKeys(unsigned seed, long keys, std::string tempDir, int baseDescriptors);

    // The program whose invariants are checked; set before each run.
    Program* program = nullptr;
    SoakCounts counts;

    void Show(const ScreenView&) override {}
    bool KeyWaiting(const ScreenView&) override;
    KeyEvent ReadKey(const ScreenView&) override;
    void Pause(int) override {}
    void Bell() override {}
    bool BreakChecking() override { return breakChecking_; }
    void SetBreakChecking(bool on) override { breakChecking_ = on; }
    void Restore() override {}

  private:
    void Plan();  // queues the next key or run of keys
    void CheckInvariants(const Program& p);

    std::mt19937 rng_;
    long keysLeft_;
    std::string tempDir_;
    int baseDescriptors_;
    std::deque<KeyEvent> planned_;
    long pollsSinceKey_ = 0;
    bool breakChecking_ = true;
};

// The result files in the directory (names beginning "Srch").
std::deque<std::string> ResultFilesIn(const std::string& dir);
// Open descriptors whose file lies in dir.
int DescriptorsInto(const std::string& dir);

}  // namespace fehrest::soak
