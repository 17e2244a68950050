// The terminal backend. The terminal's description comes from terminfo
// (ncurses' low-level library); the modes, the alternate screen and their
// restoring are set here directly. The screen goes out through the screen
// writer, which sends only what differs from what the terminal shows,
// scrolling the list where it moved, and only when the program polls for a
// key or waits for one. Input bytes come from the terminal file and go through
// the key decoder, with the terminal's own terminfo key strings added to its
// table.
#include "platform/terminal_backend.h"

#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/fatal.h"
#include "platform/key_decoder.h"
#include "platform/keys.h"
#include "platform/screen_glyphs.h"
#include "platform/screen_writer.h"
#include "platform/size_notice.h"
#include "platform/terminal_colours.h"
#include "platform/terminal_signals.h"
#include "platform/terminfo_strings.h"
#include "platform/write_all.h"

namespace fehrest {
namespace {

using Clock = std::chrono::steady_clock;

// Within this of the terminal having had nothing more, it is not asked again:
// a key typed meanwhile is read when the program next waits, after the screen.
constexpr auto kLookAgainAfter = std::chrono::microseconds(200);

// ECMA-48 bidirectional support mode: explicit (l) makes a terminal that would
// reorder right-to-left text show the cells as they are; implicit (h) is the
// terminal's normal state.
const std::string kBidiExplicit = "\x1b[8l";
const std::string kBidiImplicit = "\x1b[8h";

bool InEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// The mode as tmux passes it on to the terminal around it (from 3.3, with
// allow-passthrough on): each escape doubled.
std::string TmuxPassthrough(const std::string& mode) {
    std::string bytes = "\x1bPtmux;";
    for (char c : mode) bytes.append(c == '\x1b' ? 2 : 1, c);
    return bytes + "\x1b\\";
}

// The bidi mode, and the same through the passthrough of the multiplexer the
// program runs in: tmux and screen keep the mode to themselves, and the
// terminal around them would reorder. screen passes on a device control
// string as it stands.
std::string BidiMode(const std::string& mode) {
    std::string bytes = mode;
    if (InEnvironment("TMUX")) bytes += TmuxPassthrough(mode);
    if (InEnvironment("STY")) bytes += "\x1bP" + mode + "\x1b\\";
    return bytes;
}

// tmux drops a passthrough that comes while it has the pane to redraw, as
// just after the alternate screen is entered: the switch goes through once
// more this long after.
constexpr auto kPassthroughAgainAfter = std::chrono::milliseconds(100);

void SendNow(const std::string& bytes) {
    WriteAll(STDOUT_FILENO, bytes.data(), bytes.size());  // a closed terminal takes nothing
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

struct CursorShapes {
    std::string underline;  // what ShowCursor shows
    std::string restore;    // the user's own shape back
};

// The terminal's cursor-shape sequences: terminfo's Ss where it has it, else
// the DECSCUSR of xterm-like terminals or the Linux console's own. Shape 0 is
// the terminal's configured default, which is the user's own shape; terminfo's
// Se often names a fixed block instead, so it is not used.
CursorShapes CursorShapesFor(const std::string& term) {
    std::string set = TerminfoString("Ss");
    if (!set.empty()) {
        auto param = [&set](int shape) {
            char* s = tiparm(set.c_str(), shape);  // a static buffer: copy at once
            return std::string(s ? s : "");
        };
        return {param(3), param(0)};  // 3: blinking underline, as on the PC
    }
    if (StartsWith(term, "linux")) return {"\x1b[?2c", "\x1b[?0c"};
    for (const char* t : {"xterm", "tmux", "screen", "rxvt-unicode", "vte", "foot", "alacritty",
                          "kitty", "konsole", "gnome"})
        if (StartsWith(term, t)) return {"\x1b[3 q", "\x1b[0 q"};
    return {};
}

// The terminfo strings of the keys the program acts on. The xterm-style
// kf18 is Shift-F6 only where shifted keys carry the ;2 modifier: on the
// Linux console kf18 is Shift-F8.
std::vector<KeySequence> TerminfoKeys() {
    struct Named {
        const char* cap;
        std::uint8_t scan;
    };
    const Named names[] = {
        {"kf3", 61}, {"kf6", 64},   {"kf7", 65},   {"kf10", 68}, {"khome", 71}, {"kcuu1", 72},
        {"kpp", 73}, {"kcub1", 75}, {"kcuf1", 77}, {"kend", 79}, {"kcud1", 80}, {"knp", 81},
    };
    std::vector<KeySequence> keys;
    for (const Named& n : names) {
        std::string s = TerminfoString(n.cap);
        if (!s.empty()) keys.push_back({s, KeyEvent{n.scan, true}});
    }
    std::string shiftF6 = TerminfoString("kf18");
    if (shiftF6.find(";2") != std::string::npos)
        keys.push_back({shiftF6, KeyEvent{kScanShiftF6, true}});
    return keys;
}

// Raw input with no echo and no output translation; signals stay as the user
// had them until break checking decides.
termios ProgramModes(const termios& user) {
    termios m = user;
    m.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | PARMRK | ISTRIP);
    m.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    m.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    m.c_cc[VMIN] = 1;
    m.c_cc[VTIME] = 0;
    return m;
}

// The window's size; the description's own where the system does not know it.
void WindowSize(int& height, int& width) {
    winsize ws{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        height = ws.ws_row;
        width = ws.ws_col;
        return;
    }
    height = std::max(TerminfoNumber("lines"), 1);
    width = std::max(TerminfoNumber("cols"), 1);
}

class TerminalBackend final : public Backend {
  public:
    TerminalBackend();
    ~TerminalBackend() override { Restore(); }
    TerminalBackend(const TerminalBackend&) = delete;
    TerminalBackend& operator=(const TerminalBackend&) = delete;

    void Show(const ScreenView& screen) override;
    bool KeyWaiting(const ScreenView& screen) override;
    KeyEvent ReadKey(const ScreenView& screen) override;
    void Pause(int microseconds) override;
    void Bell() override { SendNow(bell_); }
    bool BreakChecking() override { return breakChecking_; }
    void SetBreakChecking(bool on) override;
    void Restore() override;

  private:
    void SetUpWriter();
    void TakeResize();
    void ShowSizeNotice();
    void TakeTerminal();
    void PassThroughAgainLater();
    void UpdateRestoreState();
    KeyStatus Decode(KeyEvent& key);
    bool TakesKey(const KeyEvent& key);
    bool KeyReady();
    void ReadInput(int timeoutMs);
    [[noreturn]] void InputClosed();

    bool open_ = false;
    termios userModes_{};
    termios programModes_{};
    bool breakChecking_ = true;
    ColourDepth depth_ = ColourDepth::kNone;
    CursorShapes shapes_;
    KeyTable keys_;
    KeyInput input_;
    Clock::time_point lastByte_ = Clock::now();
    // When the terminal last had nothing more typed: a look that found
    // nothing, or a read that took all there was.
    Clock::time_point lastLook_{};
    std::optional<KeyEvent> waiting_;  // decoded by the key-pressed test
    ScreenWriter writer_;
    std::string hideCursor_, showCursor_, normal_, bell_;
    std::string enter_, leave_;  // the alternate screen and keypad mode, in and out
    int lines_ = 0, columns_ = 0;
    int shownVisible_ = -1;  // cursor visibility last sent; -1 unknown
    bool tooSmall_ = false;
    std::string passthroughAgain_;  // the switch to send through tmux once more, at passthroughAt_
    Clock::time_point passthroughAt_{};
    bool noticeShown_ = false;
};

TerminalBackend::TerminalBackend() {
    if (tcgetattr(STDIN_FILENO, &userModes_) != 0)
        throw ProgramExit{1, "fehrest: standard input is not a terminal"};
    // The screen goes to standard output: into a file or a pipe it would be
    // drawn blind.
    if (!isatty(STDOUT_FILENO)) throw ProgramExit{1, "fehrest: standard output is not a terminal"};
    InstallTerminalSignalHandlers();
    const char* term = std::getenv("TERM");
    int status = 0;
    if (term == nullptr || *term == '\0' || setupterm(nullptr, STDOUT_FILENO, &status) != OK)
        throw ProgramExit{1, std::string("fehrest: cannot drive terminal type ") +
                                 (term && *term ? term : "(none)")};
    // NO_COLOR set and not empty asks for no colours: the program marks with
    // reverse video what it would mark with colour, as on a terminal without.
    depth_ = InEnvironment("NO_COLOR") ? ColourDepth::kNone : TerminfoColourDepth();
    WindowSize(lines_, columns_);
    SetUpWriter();
    shapes_ = CursorShapesFor(term);
    keys_ = BuildKeyTable(TerminfoKeys());
    bell_ = TerminfoString("bel");
    if (bell_.empty()) bell_.assign(1, '\a');
    // The keypad's application mode, which terminfo's key strings assume.
    enter_ = BidiMode(kBidiExplicit) + TerminfoString("smcup") + TerminfoString("smkx");
    breakChecking_ = (userModes_.c_lflag & ISIG) != 0;
    programModes_ = ProgramModes(userModes_);  // the user's ISIG: break checking as it was
    open_ = true;
    TakeTerminal();
    tooSmall_ = lines_ < kScreenRows || columns_ < kScreenColumns;
}

// The modes change before anything is written, so there is no output to wait
// for; later changes touch input only and take effect at once.
void TerminalBackend::TakeTerminal() {
    UpdateRestoreState();  // first, so that a signal from here on puts it back
    tcsetattr(STDIN_FILENO, TCSANOW, &programModes_);
    SendNow(enter_);
    PassThroughAgainLater();
}

// What the signal handlers need to put the terminal back and to take it again.
// Without an alternate screen the shell's prompt comes on the last line, as
// after any full-screen program.
void TerminalBackend::UpdateRestoreState() {
    std::string leave = TerminfoString("rmkx");
    std::string rmcup = TerminfoString("rmcup");
    if (!rmcup.empty())
        leave += rmcup;
    else
        leave += writer_.strings.moveTo(lines_ - 1, 0) + TerminfoString("el");
    std::string fullRegion;
    if (writer_.strings.scrollRegion) fullRegion = writer_.strings.scrollRegion(0, lines_ - 1);
    // The writer turns automatic margins off with each clear.
    std::string margins;
    if (!writer_.strings.autoMarginsOff.empty()) margins = TerminfoString("smam");
    leave_ = BidiMode(kBidiImplicit) + fullRegion + normal_ + showCursor_ + margins + leave +
             shapes_.restore;
    SetEmergencyRestore(leave_, userModes_);
    SetResumeState(enter_, programModes_);
}

// The screen goes out through the writer, which needs only the terminal's
// strings.
void TerminalBackend::SetUpWriter() {
    TerminalStrings& t = writer_.strings;
    t = TerminfoScreenStrings();
    normal_ = t.normal;
    if (!t.moveTo) {
        const char* term = std::getenv("TERM");
        throw ProgramExit{1, std::string("fehrest: terminal type ") + (term ? term : "(none)") +
                                 " cannot move the cursor"};
    }
    hideCursor_ = TerminfoString("civis");
    showCursor_ = TerminfoString("cnorm");
    writer_.termLines = lines_;
    writer_.termColumns = columns_;
    SetUpScreenWriter(writer_, depth_, ScreenGlyph.data());
}

void TerminalBackend::PassThroughAgainLater() {
    if (!InEnvironment("TMUX")) return;
    passthroughAgain_ = TmuxPassthrough(kBidiExplicit);
    passthroughAt_ = Clock::now() + kPassthroughAgainAfter;
}

void TerminalBackend::Show(const ScreenView& screen) {
    if (!open_) return;
    if (!passthroughAgain_.empty() && Clock::now() >= passthroughAt_) {
        SendNow(passthroughAgain_);
        passthroughAgain_.clear();
    }
    if (TakeResizeRequest()) TakeResize();
    if (TakeRedrawRequest()) {
        PassThroughAgainLater();  // the signal handler took the terminal again
        ForgetScreen(writer_);    // the region went with the suspend; the next update clears
        shownVisible_ = -1;
        noticeShown_ = false;
    }
    if (tooSmall_) {
        if (!noticeShown_) ShowSizeNotice();
        return;
    }
    int visible = screen.cursorVisible ? 1 : 0;
    const std::string& update =
        UpdateScreen(writer_, screen.cells, screen.cursorRow, screen.cursorColumn, visible != 0);
    if (visible == shownVisible_) {
        // The usual key: the writer's own buffer goes out as it is, no copy.
        if (!update.empty()) SendNow(update);
        return;
    }
    // Showing the cursor may reset its shape (the Linux console's cnorm does).
    shownVisible_ = visible;
    SendNow((visible ? showCursor_ + shapes_.underline : hideCursor_) + update);
}

void TerminalBackend::TakeResize() {
    WindowSize(lines_, columns_);
    tooSmall_ = lines_ < kScreenRows || columns_ < kScreenColumns;
    SendNow(ForgetScreen(writer_));  // whatever the terminal kept of the old size goes
    writer_.termLines = lines_;
    writer_.termColumns = columns_;
    UpdateRestoreState();
    shownVisible_ = -1;
    noticeShown_ = false;
}

// From the top left, as far down as the window goes; the last column is left
// alone where writing it would scroll.
void TerminalBackend::ShowSizeNotice() {
    std::string out = ForgetScreen(writer_) + normal_ + hideCursor_ + TerminfoString("clear");
    const int width = columns_ - (writer_.strings.lastCellScrolls ? 1 : 0);
    const std::vector<std::string> notice = SizeNoticeLines(width, writer_.glyphs);
    for (int y = 0; y < lines_ && y < static_cast<int>(notice.size()); ++y)
        out += writer_.strings.moveTo(y, 0) + notice[static_cast<std::size_t>(y)];
    SendNow(out);
    shownVisible_ = 0;
    noticeShown_ = true;
}

// The time since the last byte matters only to a sequence still incomplete:
// whether to wait for its rest or take it as it stands. It is read from the
// clock only then.
KeyStatus TerminalBackend::Decode(KeyEvent& key) {
    for (;;) {
        input_.idleMs = 0;
        KeyStatus status = NextKey(keys_, input_, key);
        if (status == KeyStatus::kIncomplete) {
            input_.idleMs = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastByte_)
                    .count());
            if (input_.idleMs >= kEscapeWaitMs) status = NextKey(keys_, input_, key);
        }
        if (status == KeyStatus::kBreak) throw ProgramExit{kBreakExit, "^C"};
        if (status == KeyStatus::kSuspend) {
            // As the terminal's own Ctrl-Z would: the handler gives the
            // terminal back, stops, and takes it again when continued.
            raise(SIGTSTP);
            continue;
        }
        if (status == KeyStatus::kKey && !TakesKey(key)) continue;
        return status;
    }
}

// While the window is too small for the screen the program cannot show what
// a key does: only Alt-X, which ends it, goes through.
bool TerminalBackend::TakesKey(const KeyEvent& key) {
    if (TakeResizeRequest()) TakeResize();
    return !tooSmall_ || (key.extended && key.code == kScanAltX);
}

void TerminalBackend::InputClosed() {
    throw ProgramExit{kTerminalClosedExit, "fehrest: the terminal has closed"};
}

// Waits up to timeoutMs (-1: for ever) for input and appends what came. A
// signal (a resize) ends the wait early. Waiting for ever is a plain read,
// which a signal interrupts as it would a poll, at one system call a key.
void TerminalBackend::ReadInput(int timeoutMs) {
    if (timeoutMs >= 0) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        int n = poll(&p, 1, timeoutMs);
        if (n == 0) lastLook_ = Clock::now();
        if (n <= 0) return;
        if ((p.revents & POLLIN) == 0) InputClosed();
    }
    char buf[256];
    ssize_t got = read(STDIN_FILENO, buf, sizeof buf);
    if (got == 0) InputClosed();
    if (got < 0) {
        if (errno == EINTR || errno == EAGAIN) return;
        InputClosed();
    }
    input_.pending.append(buf, static_cast<std::size_t>(got));
    lastByte_ = Clock::now();
    if (static_cast<std::size_t>(got) < sizeof buf) lastLook_ = lastByte_;
}

// A key already typed is handed on before the screen is brought up to date:
// the screen it leads to is the one worth sending, so keys typed ahead (the
// title pages skipped at start, a held-down arrow) cost no frames that would
// be overwritten at once. The screen is shown whenever the program would wait.
// The program asks several times for each key it handles: bytes already read
// are decoded first, and the terminal is not asked again within a moment of
// having had nothing more: a key's own handling is over well within it, so a
// key costs no look of its own, while keys that come during a long task
// (a global search) are still found before its screen is sent.
bool TerminalBackend::KeyReady() {
    if (waiting_) return true;
    KeyEvent key;
    if (!input_.pending.empty() && Decode(key) == KeyStatus::kKey) {
        waiting_ = key;
        return true;
    }
    if (!input_.pending.empty() || Clock::now() - lastLook_ > kLookAgainAfter) ReadInput(0);
    if (input_.pending.empty() || Decode(key) != KeyStatus::kKey) return false;
    waiting_ = key;
    return true;
}

// A poll draws nothing: a long task polls between steps that leave the screen
// as it was, and what it does draw it shows itself.
bool TerminalBackend::KeyWaiting(const ScreenView&) {
    return KeyReady();
}

KeyEvent TerminalBackend::ReadKey(const ScreenView& screen) {
    for (;;) {
        if (KeyReady()) {
            KeyEvent key = *waiting_;
            waiting_.reset();
            return key;
        }
        Show(screen);
        int timeout = -1;
        if (!input_.pending.empty()) {  // an incomplete sequence: wait out its rest
            timeout = kEscapeWaitMs > input_.idleMs ? kEscapeWaitMs - input_.idleMs : 0;
        } else if (!passthroughAgain_.empty()) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(passthroughAt_ -
                                                                              Clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(left.count(), 0)) + 1;
        }
        ReadInput(timeout);
    }
}

void TerminalBackend::Pause(int microseconds) {
    if (microseconds <= 0) return;
    timespec left{microseconds / 1000000, (microseconds % 1000000) * 1000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

// Ctrl-C is a signal while break checking is on and a key while it is off.
void TerminalBackend::SetBreakChecking(bool on) {
    breakChecking_ = on;
    if (on)
        programModes_.c_lflag |= ISIG;
    else
        programModes_.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    if (!open_) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &programModes_);
    SetResumeState(enter_, programModes_);
}

void TerminalBackend::Restore() {
    if (!open_) return;
    open_ = false;
    SendNow(leave_);
    tcsetattr(STDIN_FILENO, TCSADRAIN, &userModes_);
    ClearEmergencyRestore();
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend() {
    return std::make_unique<TerminalBackend>();
}

int RunOnTerminal(const std::function<int(Backend&)>& body) {
    InstallTerminalSignalHandlers();
    std::unique_ptr<Backend> terminal;
    int status = 0;
    std::string message;
    try {
        terminal = OpenTerminalBackend();
        status = body(*terminal);
    } catch (const ProgramExit& e) {
        status = e.status;
        message = e.message;
    } catch (const std::bad_alloc&) {
        status = kOutOfMemory;
        message = "Runtime error 203 at allocating memory";
    } catch (const std::exception& e) {
        status = 1;
        message = std::string("fehrest: ") + e.what();
    }
    if (terminal) terminal->Restore();
    if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
    return status;
}

}  // namespace fehrest
