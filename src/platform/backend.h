// The seam between the program and whatever shows its screen and gives it keys.
// The program draws only into its own Console cell buffer (console/console.h);
// a backend shows that buffer and supplies keys. The terminal backend drives a
// real terminal described by terminfo; the headless backend serves tests with a key
// script. Nothing above this header knows which one it talks to.
#pragma once

#include <cstdint>

namespace fehrest {

struct Console;

// One key as the keyboard layer sees it: a character code, or a PC scan code
// with extended set.
struct KeyEvent {
    std::uint8_t code = 0;
    bool extended = false;
};

class Backend {
  public:
    virtual ~Backend() = default;
    // Brings the display up to date with the console model (cells, cursor).
    virtual void Show(const Console& console) = 0;
    // The key-pressed test: shows the screen, then tells without waiting
    // whether a key is ready.
    virtual bool KeyWaiting(const Console& console) = 0;
    // Shows the screen, then waits for one key.
    virtual KeyEvent ReadKey(const Console& console) = 0;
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
    void Show(const Console&) override {}
    bool KeyWaiting(const Console&) override { return false; }
    KeyEvent ReadKey(const Console&) override;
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
