// The signal handlers of the terminal backend and what they restore.
#include "platform/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/fatal.h"
#include "platform/run_leftovers.h"
#include "platform/write_all.h"

namespace fehrest {
namespace {

// Bytes to write and modes to set from inside a handler. Read by the
// handlers, so plain static storage; the flags are 0 while it is replaced.
struct TerminalState {
    char bytes[512];
    volatile std::sig_atomic_t length = 0;
    termios modes;
    volatile std::sig_atomic_t haveModes = 0;
};

// Every signal whose default action ends the process, but SIGINT (the break
// request) and SIGPIPE (ignored while a spooler is written).
constexpr int kEndingSignals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGSEGV, SIGBUS,  SIGFPE,
                                  SIGILL,  SIGABRT,   SIGTRAP, SIGSYS,  SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ};

TerminalState restoreState;  // the user's terminal
TerminalState resumeState;   // the program's, after a suspend
volatile std::sig_atomic_t resizeRequested = 0;
volatile std::sig_atomic_t redrawRequested = 0;
bool installed = false;

void Store(TerminalState& state, const std::string& bytes, const termios& modes) {
    state.length = 0;
    state.haveModes = 0;
    std::size_t n = std::min(bytes.size(), sizeof state.bytes);
    std::memcpy(state.bytes, bytes.data(), n);
    state.modes = modes;
    state.haveModes = 1;
    state.length = static_cast<std::sig_atomic_t>(n);
}

void Forget(TerminalState& state) {
    state.length = 0;
    state.haveModes = 0;
}

// The terminal is written first: the modes may wait for it to drain.
void Apply(const TerminalState& state) {
    if (state.length > 0)
        WriteAll(STDOUT_FILENO, state.bytes, static_cast<std::size_t>(state.length));
    if (state.haveModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &state.modes);
}

void OnBreak(int) {
    EndRunLeftovers();
    EmergencyRestore();
    WriteAll(STDERR_FILENO, "^C\n", 3);
    _exit(kBreakExit);
}

// The signal stays blocked while this runs, so the raise takes effect, with
// the default action, when it returns: the parent sees the signal that ended
// the program, with its core dump where the system makes one. A fault (SEGV,
// BUS, FPE, ILL) comes back at once at the faulting instruction, also by
// default.
void OnEnd(int sig) {
    EndRunLeftovers();
    EmergencyRestore();
    struct sigaction defaults {};
    defaults.sa_handler = SIG_DFL;
    sigemptyset(&defaults.sa_mask);
    sigaction(sig, &defaults, nullptr);
    raise(sig);
}

void OnResize(int) {
    resizeRequested = 1;
}

// A signal the program was started with ignored (nohup, a background job)
// stays ignored, as the user asked.
void Handle(int sig, void (*handler)(int)) {
    struct sigaction old {};
    if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    sa.sa_handler = handler;
    // No second ending signal breaks into a handler's restore.
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    for (int ending : kEndingSignals) sigaddset(&sa.sa_mask, ending);
    sa.sa_flags = 0;  // no restart: a waiting read or poll must wake for a resize
    sigaction(sig, &sa, nullptr);
}

// The terminal goes back to the shell while the program is stopped; whatever
// happens to the screen meanwhile, the program draws it whole when it returns.
void OnSuspend(int) {
    int savedErrno = errno;
    Apply(restoreState);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);  // stops here until continued
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    Handle(SIGTSTP, OnSuspend);
    Apply(resumeState);
    redrawRequested = 1;
    errno = savedErrno;
}

}  // namespace

void InstallTerminalSignalHandlers() {
    if (installed) return;
    installed = true;
    Handle(SIGINT, OnBreak);
    for (int sig : kEndingSignals) Handle(sig, OnEnd);
    Handle(SIGWINCH, OnResize);
    Handle(SIGTSTP, OnSuspend);
}

void SetEmergencyRestore(const std::string& bytes, const termios& userModes) {
    Store(restoreState, bytes, userModes);
}

void ClearEmergencyRestore() {
    Forget(restoreState);
    Forget(resumeState);
}

void SetResumeState(const std::string& bytes, const termios& programModes) {
    Store(resumeState, bytes, programModes);
}

void EmergencyRestore() {
    Apply(restoreState);
    ClearEmergencyRestore();
}

bool TakeRedrawRequest() {
    if (redrawRequested == 0) return false;
    redrawRequested = 0;
    return true;
}

bool TakeResizeRequest() {
    if (resizeRequested == 0) return false;
    resizeRequested = 0;
    return true;
}

}  // namespace fehrest
