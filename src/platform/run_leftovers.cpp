// The child and the file a signal handler ends and removes, in plain static
// storage that the handler reads.
#include "platform/run_leftovers.h"

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace fehrest {
namespace {

volatile pid_t childToEnd = -1;
char fileToRemove[4096];
volatile int fileOpenAs = -1;
volatile std::sig_atomic_t haveFileToRemove = 0;

// fstat and lstat are safe in a signal handler.
bool NameLeadsToOpenFile() {
    const int fd = fileOpenAs;
    if (fd < 0) return true;
    struct stat open {
    }, named{};
    return fstat(fd, &open) == 0 && lstat(fileToRemove, &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

}  // namespace

void SetChildToEnd(pid_t child) {
    childToEnd = child;
}

void ClearChildToEnd() {
    childToEnd = -1;
}

void SetFileToRemove(const std::string& path, int openAs) {
    haveFileToRemove = 0;
    if (path.size() >= sizeof fileToRemove) return;
    std::memcpy(fileToRemove, path.c_str(), path.size() + 1);
    fileOpenAs = openAs;
    haveFileToRemove = 1;
}

void ClearFileToRemove() {
    haveFileToRemove = 0;
}

void EndRunLeftovers() {
    const pid_t child = childToEnd;
    if (child > 0) {
        kill(child, SIGKILL);
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        childToEnd = -1;
    }
    if (haveFileToRemove && NameLeadsToOpenFile()) unlink(fileToRemove);
    haveFileToRemove = 0;
}

}  // namespace fehrest
