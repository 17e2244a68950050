// The child process over posix_spawn, a non-blocking pipe and poll. SIGPIPE
// is ignored while a child runs, so that a write to one that has gone fails
// with EPIPE instead of ending the program; the child gets it back as its
// default.
#include "platform/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/run_leftovers.h"

// Feeds bytes to a spawned program and reports progress as a ChildStep. StartChild fills in pid
// and input; WriteToChild is repeated while it returns kWaiting, then FinishChild likewise, and
// EndChild gives up at any point. From start to reaping, the pid is also registered through
// SetChildToEnd. The SIGPIPE action is state of the whole process, swapped at the start and put
// back by Forget.
extern char** environ;

namespace fehrest {
namespace {

// A single slot, so one child at a time: a second start before Forget would save the ignoring
// action as the one to restore.
struct sigaction savedPipeAction {};

void IgnoreBrokenPipe() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &savedPipeAction);
}

void RestoreBrokenPipe() {
    sigaction(SIGPIPE, &savedPipeAction, nullptr);
}

// Closing the write end is what gives the child its end of input. The -1 makes repeated calls
// harmless, as when FinishChild is asked again after kWaiting.
void CloseInput(ChildProcess& child) {
    if (child.input >= 0) ::close(child.input);
    child.input = -1;
}

// Comes after waitpid, since a reaped pid may be given to another process and must not be
// signalled later.
void Forget(ChildProcess& child) {
    child.pid = -1;
    ClearChildToEnd();
    RestoreBrokenPipe();
}

// Sleeps a moment, less if a signal comes.
void Nap(int ms) {
    timespec t{0, static_cast<long>(ms) * 1000000L};
    ::nanosleep(&t, nullptr);
}

}  // namespace

std::string FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    if (path == nullptr || name.empty() || name.find('/') != std::string::npos) return {};
    std::string entries = path;
    // For "/usr/bin:/bin" the entries start at 0 and 9; then at becomes 14, past the size of 13,
    // and the loop ends.
    for (std::size_t at = 0; at <= entries.size();) {
        std::size_t end = entries.find(':', at);
        if (end == std::string::npos) end = entries.size();
        const std::string dir = entries.substr(at, end - at);
        at = end + 1;
        if (dir.empty() || dir[0] != '/') continue;
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return {};
}

bool StartChild(ChildProcess& child, const std::string& program,
                const std::vector<std::string>& argv) {
    int ends[2];
    // Close-on-exec keeps the write end out of the child, which would otherwise never see end of
    // input; the copy dup2 makes on standard input stays open.
    if (::pipe2(ends, O_CLOEXEC) != 0) return false;
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, ends[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args;
    // The pointers borrow from argv's strings, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    IgnoreBrokenPipe();
    pid_t pid = -1;
    const int err = ::posix_spawn(&pid, program.c_str(), &files, &attributes, args.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    ::close(ends[0]);
    if (err != 0) {
        ::close(ends[1]);
        RestoreBrokenPipe();
        return false;
    }
    // Written without blocking: a child that stops reading must not hold the
    // program in a write.
    ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
    child.pid = pid;
    child.input = ends[1];
    SetChildToEnd(pid);
    return true;
}

ChildStep WriteToChild(ChildProcess& child, std::string_view& bytes, int waitMs) {
    if (child.input < 0) return ChildStep::kFailed;
    while (!bytes.empty()) {
        const ssize_t n = ::write(child.input, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EAGAIN means the pipe is full, so poll waits for room.
        if (n < 0 && errno != EAGAIN) return ChildStep::kFailed;
        pollfd p{child.input, POLLOUT, 0};
        const int ready = ::poll(&p, 1, waitMs);
        // A signal hands control back to the caller instead of restarting the wait.
        if (ready < 0 && errno == EINTR) return ChildStep::kWaiting;
        if (ready < 0 || (p.revents & (POLLERR | POLLNVAL)) != 0) return ChildStep::kFailed;
        if (ready == 0) return ChildStep::kWaiting;
    }
    return ChildStep::kWritten;
}

ChildStep FinishChild(ChildProcess& child, int waitMs) {
    CloseInput(child);
    if (!child.running()) return ChildStep::kFailed;
    constexpr int kStepMs = 10;
    // With waitMs 25 the child is checked at 0, 10, 20 and 30; with 0 it is checked once, without
    // a nap.
    for (int waited = 0;; waited += kStepMs) {
        int status = 0;
        const pid_t done = ::waitpid(child.pid, &status, WNOHANG);
        if (done < 0 && errno == EINTR) continue;
        // Zero means still running; a negative result leaves nothing to wait for, so the child is
        // forgotten and reported as kFailed.
        if (done != 0) {
            Forget(child);
            return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildStep::kWritten
                                                                             : ChildStep::kFailed;
        }
        if (waited >= waitMs) return ChildStep::kWaiting;
        Nap(kStepMs);
    }
}

void EndChild(ChildProcess& child) {
    CloseInput(child);
    if (!child.running()) return;
    ::kill(child.pid, SIGKILL);
    // SIGKILL cannot be caught, so a blocking wait is acceptable here; it also clears the zombie.
    while (::waitpid(child.pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    Forget(child);
}

}  // namespace fehrest
