// The seam between the program and whatever shows its screen and gives it keys.
// The program draws only into its own cell buffer; a backend shows a view of
// it and supplies keys. The terminal backend drives a
// real terminal described by terminfo; the headless backend serves tests with a key
// script. Nothing above this header knows which one it talks to.
#pragma once

#include <cstdint>

#include "platform/keys.h"

namespace fehrest {

// The screen a backend shows: 80 x 25 cells in the PC layout (character
// byte, attribute byte = background * 16 + foreground), the cursor (row and
// column from 0) and whether it shows.
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
inline constexpr int kScreenBytes = kScreenColumns * kScreenRows * 2;  // 4000

struct ScreenView {
    const std::uint8_t* cells = nullptr;  // kScreenBytes of them
    int cursorRow = 0, cursorColumn = 0;
    bool cursorVisible = true;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Brings the display up to date with the screen.
    virtual void Show(const ScreenView& console) = 0;
    // The key-pressed test: tells without waiting whether a key is ready. It
    // shows nothing; a caller that polls after drawing calls Show first.
    virtual bool KeyWaiting(const ScreenView& console) = 0;
    // Shows the screen, then waits for one key.
    virtual KeyEvent ReadKey(const ScreenView& console) = 0;
    // Lets some time pass between polls (the title screen's waits).
    virtual void Pause(int microseconds) = 0;
    virtual void Bell() = 0;
    // The break-checking state (Ctrl-C as a break request).
    virtual bool BreakChecking() = 0;
    virtual void SetBreakChecking(bool on) = 0;
    // Puts the user's terminal back as it was; safe to call more than once.
    virtual void Restore() = 0;
};

// Does nothing; in place before a real backend is set up, so no caller checks
// for null. Keys never come.
class NullBackend final : public Backend {
  public:
    void Show(const ScreenView&) override {}
    bool KeyWaiting(const ScreenView&) override { return false; }
    KeyEvent ReadKey(const ScreenView&) override;
    void Pause(int) override {}
    void Bell() override {}
    bool BreakChecking() override { return breakChecking_; }
    void SetBreakChecking(bool on) override { breakChecking_ = on; }
    void Restore() override {}

  private:
    bool breakChecking_ = true;
};

Backend& TheNullBackend();

}  // namespace fehrest
