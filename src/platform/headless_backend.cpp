// The scripted key source of the headless backend.
#include "platform/headless_backend.h"

#include "platform/fatal.h"

namespace fehrest {

// Builder calls append steps to one queue that polls and reads consume from the front, so keys
// come in the order scripted; the null backend has no script and ends the run at its first read.
KeyEvent NullBackend::ReadKey(const ScreenView&) {
    // No keys ever come: a read would wait for ever, so the run ends.
    throw ProgramExit{0, ""};
}

Backend& TheNullBackend() {
    static NullBackend backend;
    return backend;
}

HeadlessBackend& HeadlessBackend::Text(std::string_view chars) {
    for (char ch : chars) Key(static_cast<std::uint8_t>(ch));
    return *this;
}

HeadlessBackend& HeadlessBackend::Key(std::uint8_t code) {
    script.push_back(ScriptStep{false, KeyEvent{code, false}});
    return *this;
}

HeadlessBackend& HeadlessBackend::Ext(std::uint8_t scan) {
    script.push_back(ScriptStep{false, KeyEvent{scan, true}});
    return *this;
}

HeadlessBackend& HeadlessBackend::NoKey(int count) {
    for (int i = 0; i < count; ++i) script.push_back(ScriptStep{true, {}});
    return *this;
}

bool HeadlessBackend::KeyWaiting(const ScreenView&) {
    ++polls;
    if (script.empty()) return false;
    // A poll uses up a no-key step but leaves a key for ReadKey: after NoKey(2).Key(65), two polls
    // give false, later ones true until the read.
    if (script.front().noKey) {
        script.pop_front();
        return false;
    }
    return true;
}

KeyEvent HeadlessBackend::ReadKey(const ScreenView&) {
    ++reads;
    while (!script.empty() && script.front().noKey) script.pop_front();
    // Reached also when only no-key steps were left, as a read skips them.
    if (script.empty()) throw ScriptEnded{};
    KeyEvent e = script.front().key;
    script.pop_front();
    return e;
}

}  // namespace fehrest
