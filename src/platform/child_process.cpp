// Starting a child with posix_spawnp, the pipe to its standard input, and
// waiting for it. The child's standard output and error go to /dev/null so
// that they never land on the screen, and it starts with SIGPIPE at its
// default whatever this process does with it.
#include "platform/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace fehrest {
namespace {

// The child may end before it has read everything; a write to its closed pipe
// must then fail with EPIPE rather than kill the program.
void IgnoreBrokenPipe(PipedChild& child) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &child.savedPipeAction);
}

void RestoreBrokenPipe(PipedChild& child) {
    sigaction(SIGPIPE, &child.savedPipeAction, nullptr);
}

pid_t Spawn(int childInput, char* const argv[]) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, childInput, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int err = ::posix_spawnp(&pid, argv[0], &files, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return err == 0 ? pid : -1;
}

}  // namespace

ChildStart StartPipedChild(PipedChild& child, char* const argv[]) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) return ChildStart::kNoPipe;
    IgnoreBrokenPipe(child);
    child.pid = Spawn(pipeEnds[0], argv);
    ::close(pipeEnds[0]);
    child.input = pipeEnds[1];
    if (child.pid >= 0) return ChildStart::kStarted;
    CloseChildInput(child);
    RestoreBrokenPipe(child);
    return ChildStart::kCannotStart;
}

bool WriteToChild(PipedChild& child, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(child.input, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void CloseChildInput(PipedChild& child) {
    if (child.input >= 0) ::close(child.input);
    child.input = -1;
}

bool WaitForChild(PipedChild& child) {
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(child.pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    child.pid = -1;
    RestoreBrokenPipe(child);
    return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void StopChild(PipedChild& child) {
    if (child.pid < 0) return;
    ::kill(child.pid, SIGTERM);
    CloseChildInput(child);
    WaitForChild(child);
}

}  // namespace fehrest
