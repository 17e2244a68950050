// The ncursesw backend (placeholder until the terminal work lands).
#include "platform/terminal_backend.h"

namespace fehrest {

namespace {
class PlaceholderBackend final : public Backend {
public:
    void Show(const Console&) override {}
    bool KeyWaiting(const Console&) override { return false; }
    KeyEvent ReadKey(const Console&) override { return KeyEvent{45, true}; }
    void Pause(int) override {}
    void Bell() override {}
    bool BreakChecking() override { return true; }
    void SetBreakChecking(bool) override {}
    void Restore() override {}
};
}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend() { return std::make_unique<PlaceholderBackend>(); }

}  // namespace fehrest
