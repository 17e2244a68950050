// A child process that reads what the program writes: started from PATH with
// a pipe as its standard input and its own output thrown away, written to,
// and waited for. While such a child runs, a write to its closed pipe fails
// with EPIPE instead of killing the program.
#pragma once

#include <sys/types.h>

#include <csignal>
#include <cstddef>

namespace fehrest {

struct PipedChild {
    pid_t pid = -1;
    int input = -1;                       // the write end of the child's standard input
    struct sigaction savedPipeAction {};  // put back when the child is waited for
};

enum class ChildStart { kStarted, kNoPipe, kCannotStart };

// Starts argv[0], found on PATH, with argv (null-terminated) as its arguments.
// Unless it started, nothing is left open and SIGPIPE is as it was.
ChildStart StartPipedChild(PipedChild& child, char* const argv[]);

// Writes all of data; false when the child stopped reading.
bool WriteToChild(PipedChild& child, const char* data, std::size_t size);

// Closes the child's standard input, which tells it the input has ended.
void CloseChildInput(PipedChild& child);

// Waits for the child and puts SIGPIPE back; true when it ended with success.
bool WaitForChild(PipedChild& child);

// Ends a child that is still running: SIGTERM, its input closed, waited for.
void StopChild(PipedChild& child);

}  // namespace fehrest
