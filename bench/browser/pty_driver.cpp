// The pseudo-terminal driver of the terminal benchmarks.
#include "pty_driver.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fehrest::bench {

namespace {

constexpr unsigned short kRows = 25, kColumns = 80;

// The child's environment: the same terminal and locale for every program,
// and nothing of the user's that changes how a pager behaves.
void SetChildEnvironment() {
    setenv("TERM", "xterm-256color", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("LESS", "", 1);
    setenv("LESSHISTFILE", "-", 1);
    // LINES and COLUMNS go too, because many terminal programs let them override the size that the
    // pty reports.
    for (const char* name :
         {"LESSOPEN", "LESSCLOSE", "LESSKEY", "LESSKEYIN", "LESSCHARSET", "LINES", "COLUMNS"})
        unsetenv(name);
}

// The pointers borrow the strings of argv, which stay alive until the exec replaces the process. A
// failed exec ends in _exit, so the forked copy runs none of the parent's exit handlers and
// flushes none of its buffered output a second time.
[[noreturn]] void Exec(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Clamped at 0 because poll takes a negative timeout as no limit.
int MsLeft(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

PtyProgram Spawn(const std::vector<std::string>& argv, const std::string& dir,
                 const std::string& typedAhead) {
    winsize size{kRows, kColumns, 0, 0};
    PtyProgram p;
    // Taken before the fork, so a start-up time counted from here includes the fork and the exec.
    p.started = Clock::now();
    p.pid = forkpty(&p.master, nullptr, nullptr, &size);
    if (p.pid < 0) throw std::runtime_error("forkpty failed");
    if (p.pid == 0) {
        // The child must leave by _exit here; an exception would carry on as a second copy of the
        // caller.
        if (chdir(dir.c_str()) != 0) _exit(126);
        SetChildEnvironment();
        Exec(argv);
    }
    // The terminal's input queue holds these before the program reads anything.
    if (!typedAhead.empty()) Send(p, typedAhead);
    return p;
}

void Send(const PtyProgram& p, const std::string& keys) {
    if (write(p.master, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("writing keys to the pty failed");
}

Output Drain(const PtyProgram& p, int firstMs, int quietMs, bool keepText) {
    Output out;
    out.first = out.last = Clock::now();
    Clock::time_point deadline = out.first + std::chrono::milliseconds(firstMs);
    char buf[8192];
    for (;;) {
        // With firstMs 5000 and quietMs 60, silence returns after 5000 ms with 0 bytes; chunks at
        // 10 and 50 ms return at about 110 ms with last at 50. Each chunk restarts the quiet wait,
        // so the total has no upper limit.
        int wait = out.bytes == 0 ? MsLeft(deadline) : quietMs;
        pollfd pf{p.master, POLLIN, 0};
        if (poll(&pf, 1, wait) <= 0) return out;
        ssize_t n = read(p.master, buf, sizeof buf);
        if (n <= 0) return out;  // the program has gone (EIO on the master)
        Clock::time_point now = Clock::now();
        // Tested before the bytes are added below, while 0 still marks the first chunk.
        if (out.bytes == 0) out.first = now;
        out.last = now;
        out.bytes += n;
        if (keepText) out.text.append(buf, static_cast<std::size_t>(n));
    }
}

Output Press(const PtyProgram& p, const std::string& keys, int firstMs, int quietMs,
             Clock::time_point* sent) {
    Clock::time_point at = Clock::now();
    Send(p, keys);
    if (sent) *sent = at;
    return Drain(p, firstMs, quietMs);
}

// Needs the process unreaped, so call it before Quit. Each turn reads a line's first word and
// skips the rest.
long PeakRssKb(const PtyProgram& p) {
    std::ifstream status("/proc/" + std::to_string(p.pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmHWM:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

int Quit(PtyProgram& p, const std::string& quitKeys, int waitMs) {
    // A handle already quit has pid -1 and returns here.
    if (p.pid < 0) return -1;
    Send(p, quitKeys);
    Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    int status = 0;
    bool ended = false;
    while (!ended && Clock::now() < deadline) {
        Drain(p, 0, 20);  // keep its last writes from blocking it
        ended = waitpid(p.pid, &status, WNOHANG) == p.pid;
    }
    if (!ended) {
        kill(p.pid, SIGKILL);
        // Reaps the killed child, so no zombie stays behind.
        waitpid(p.pid, &status, 0);
    }
    close(p.master);
    p.pid = -1;
    p.master = -1;
    // An end by any signal also gives -1, not just a timeout.
    if (!ended || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Uses no pty and waits without a time limit; the child's 126 or 127 on a failed set-up or exec
// comes back as false.
bool RunToFile(const std::vector<std::string>& argv, const std::string& outPath) {
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int fd = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(126);
        Exec(argv);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace fehrest::bench
