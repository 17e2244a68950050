// The headless backend: the console without a terminal, for tests. Keys come from
// a script of key events and "no key" points (a poll that finds nothing). When
// the script runs out while the program waits for a key, ReadKey throws
// ScriptEnded so the test can inspect everything the program left behind.
#pragma once

#include <deque>
#include <initializer_list>
#include <string_view>

#include "platform/backend.h"

namespace fehrest {

struct ScriptEnded {};

struct ScriptStep {
    bool noKey = false;  // a poll here finds no key
    KeyEvent key;
};

class HeadlessBackend final : public Backend {
  public:
    // Script building.
    HeadlessBackend& Text(std::string_view chars);  // plain keys, one per byte
    HeadlessBackend& Key(std::uint8_t code);        // one plain key
    HeadlessBackend& Ext(std::uint8_t scan);        // one extended key
    HeadlessBackend& NoKey(int count = 1);          // polls that find nothing

    void Show(const ScreenView&) override { ++shows; }
    bool KeyWaiting(const ScreenView&) override;
    KeyEvent ReadKey(const ScreenView&) override;
    void Pause(int microseconds) override { pausedMicros += microseconds; }
    void Bell() override { ++bells; }
    bool BreakChecking() override { return breakChecking; }
    void SetBreakChecking(bool on) override { breakChecking = on; }
    void Restore() override { ++restores; }

    std::deque<ScriptStep> script;
    long shows = 0, polls = 0, reads = 0, bells = 0, restores = 0;
    long long pausedMicros = 0;
    bool breakChecking = true;
};

}  // namespace fehrest
