// A child process fed through a pipe on its standard input (the print
// spooler): found on PATH, started, written to and waited for without ever
// blocking for long, so that the caller can look at the keyboard meanwhile,
// and ended (killed and waited for) on every way out, a signal's included.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace fehrest {

struct ChildProcess {
    pid_t pid = -1;
    int input = -1;  // the write end of the child's standard input
    bool running() const { return pid > 0; }
};

// The program as found in the absolute entries of PATH, in order; an empty,
// "." or other relative entry is passed over, since it would name a place in
// the working folder (the data folder, which others may write). Empty when
// none holds an executable file of the name.
std::string FindOnPath(const std::string& name);

// Starts program (an absolute path) with argv (argv[0] included), its
// standard output and error going nowhere. False when it cannot start.
bool StartChild(ChildProcess& child, const std::string& program,
                const std::vector<std::string>& argv);

enum class ChildStep {
    kWritten,  // all of it taken, or the child ended as asked
    kWaiting,  // nothing more taken within the wait; ask again
    kFailed,   // the child stopped reading or failed
};

// Writes what the child takes of bytes within waitMs, dropping that from the
// front of bytes; kWritten once bytes is empty.
ChildStep WriteToChild(ChildProcess& child, std::string_view& bytes, int waitMs);

// Closes the child's input and waits up to waitMs for it to end: kWritten
// when it ended with status 0 (it is then waited for and gone), kFailed when
// it ended otherwise, kWaiting while it runs.
ChildStep FinishChild(ChildProcess& child, int waitMs);

// Kills the child, unless it has ended, and waits for it.
void EndChild(ChildProcess& child);

}  // namespace fehrest
