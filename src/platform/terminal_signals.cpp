// The signal handlers of the terminal backend and what they restore.
#include "platform/terminal_signals.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/fatal.h"

namespace fehrest {
namespace {

// Read by the handlers, so plain static storage; restoreLength is 0 while the
// data is being replaced.
char restoreBytes[512];
volatile std::sig_atomic_t restoreLength = 0;
termios restoreModes;
volatile std::sig_atomic_t haveModes = 0;
volatile std::sig_atomic_t resizeRequested = 0;
char resumeBytes[512];
volatile std::sig_atomic_t resumeLength = 0;
termios programModes;
volatile std::sig_atomic_t haveProgramModes = 0;
volatile std::sig_atomic_t redrawRequested = 0;
bool installed = false;

void WriteAll(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        ssize_t done = write(fd, data, n);
        if (done <= 0) return;  // a closed terminal takes nothing; end anyway
        data += done;
        n -= static_cast<std::size_t>(done);
    }
}

void OnBreak(int) {
    EmergencyRestore();
    WriteAll(STDERR_FILENO, "^C\n", 3);
    _exit(kBreakExit);
}

void OnEnd(int sig) {
    EmergencyRestore();
    std::signal(sig, SIG_DFL);
    raise(sig);  // the parent sees the signal that ended the program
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
    sigemptyset(&sa.sa_mask);
    sigaddset(&sa.sa_mask, SIGINT);
    sigaddset(&sa.sa_mask, SIGTERM);
    sigaddset(&sa.sa_mask, SIGHUP);
    sigaddset(&sa.sa_mask, SIGQUIT);
    sa.sa_flags = 0;  // no restart: a waiting poll must wake for a resize
    sigaction(sig, &sa, nullptr);
}

// The terminal goes back to the shell while the program is stopped; whatever
// happens to the screen meanwhile, the program draws it whole when it returns.
void OnSuspend(int) {
    int savedErrno = errno;
    if (restoreLength > 0)
        WriteAll(STDOUT_FILENO, restoreBytes, static_cast<std::size_t>(restoreLength));
    if (haveModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &restoreModes);
    std::signal(SIGTSTP, SIG_DFL);
    sigset_t tstp;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
    raise(SIGTSTP);  // stops here until continued
    sigprocmask(SIG_BLOCK, &tstp, nullptr);
    Handle(SIGTSTP, OnSuspend);
    if (haveProgramModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &programModes);
    if (resumeLength > 0)
        WriteAll(STDOUT_FILENO, resumeBytes, static_cast<std::size_t>(resumeLength));
    redrawRequested = 1;
    errno = savedErrno;
}

}  // namespace

void InstallTerminalSignalHandlers() {
    if (installed) return;
    installed = true;
    Handle(SIGINT, OnBreak);
    Handle(SIGTERM, OnEnd);
    Handle(SIGHUP, OnEnd);
    Handle(SIGQUIT, OnEnd);
    Handle(SIGWINCH, OnResize);
    Handle(SIGTSTP, OnSuspend);
}

void SetEmergencyRestore(const std::string& bytes, const termios& userModes) {
    restoreLength = 0;
    haveModes = 0;
    std::size_t n = std::min(bytes.size(), sizeof restoreBytes);
    std::memcpy(restoreBytes, bytes.data(), n);
    restoreModes = userModes;
    haveModes = 1;
    restoreLength = static_cast<std::sig_atomic_t>(n);
}

void ClearEmergencyRestore() {
    restoreLength = 0;
    haveModes = 0;
    resumeLength = 0;
    haveProgramModes = 0;
}

void SetResumeState(const std::string& bytes, const termios& modes) {
    resumeLength = 0;
    haveProgramModes = 0;
    std::size_t n = std::min(bytes.size(), sizeof resumeBytes);
    std::memcpy(resumeBytes, bytes.data(), n);
    programModes = modes;
    haveProgramModes = 1;
    resumeLength = static_cast<std::sig_atomic_t>(n);
}

void EmergencyRestore() {
    if (restoreLength > 0)
        WriteAll(STDOUT_FILENO, restoreBytes, static_cast<std::size_t>(restoreLength));
    if (haveModes) tcsetattr(STDIN_FILENO, TCSADRAIN, &restoreModes);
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
