// The two targets of a print job. The printer is the spooler's default
// destination reached through "lp -o raw": the command line is fixed, nothing
// from the data or the keyboard reaches it, and lp's own output is discarded so
// that it never lands on the screen. Any failure to hand the job over is the
// printer not being ready, fatal 160.
#include "printer_device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/fatal.h"

extern char** environ;

namespace fehrest {
namespace {

constexpr char kPrinterName[] = "PRN";

// lp may end before it has read the job (no default destination); a write to
// its closed pipe must then fail with EPIPE rather than kill the program.
void IgnoreBrokenPipe(PrintOutput& out) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &out.savedPipeAction);
}

void RestoreBrokenPipe(PrintOutput& out) {
    sigaction(SIGPIPE, &out.savedPipeAction, nullptr);
}

[[noreturn]] void PrinterNotReady(PrintOutput& out, const std::string& why) {
    Fatal(kDeviceWriteFault, out.name + " (" + why + ")");
}

// Waits for lp; true when it ended with success.
bool ReapSpooler(PrintOutput& out) {
    int status = 0;
    pid_t done;
    do {
        done = ::waitpid(out.spooler, &status, 0);
    } while (done < 0 && errno == EINTR);
    out.spooler = -1;
    RestoreBrokenPipe(out);
    return done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void CloseSpoolerInput(PrintOutput& out) {
    if (out.spoolerInput >= 0) ::close(out.spoolerInput);
    out.spoolerInput = -1;
}

pid_t StartSpooler(int jobInput) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, jobInput, STDIN_FILENO);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);

    char lp[] = "lp", option[] = "-o", raw[] = "raw";
    char* argv[] = {lp, option, raw, nullptr};
    pid_t child = -1;
    int err = ::posix_spawnp(&child, "lp", &files, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return err == 0 ? child : -1;
}

void WriteAllToSpooler(PrintOutput& out) {
    const char* data = out.pending.data();
    std::size_t left = out.pending.size();
    while (left > 0) {
        ssize_t n = ::write(out.spoolerInput, data, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) PrinterNotReady(out, "lp stopped reading");
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

}  // namespace

PrintOutput::~PrintOutput() {
    if (spooler < 0) return;
    ::kill(spooler, SIGTERM);
    CloseSpoolerInput(*this);
    ReapSpooler(*this);
}

void OpenPrinterOutput(PrintOutput& out) {
    out.toSpooler = true;
    out.name = kPrinterName;
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) PrinterNotReady(out, "no pipe for lp");
    IgnoreBrokenPipe(out);
    out.spooler = StartSpooler(pipeEnds[0]);
    ::close(pipeEnds[0]);
    out.spoolerInput = pipeEnds[1];
    if (out.spooler < 0) {
        CloseSpoolerInput(out);
        RestoreBrokenPipe(out);
        PrinterNotReady(out, "lp cannot start");
    }
}

void OpenFileOutput(PrintOutput& out, const std::string& path) {
    out.toSpooler = false;
    out.name = path;
    OpenFile(out.file, path, OpenMode::kCreate);
}

void WriteOutput(PrintOutput& out, const Str& bytes) {
    out.pending.append(bytes.view());
}

void WriteOutputByte(PrintOutput& out, std::uint8_t byte) {
    out.pending.push_back(static_cast<char>(byte));
}

void FlushOutput(PrintOutput& out) {
    if (out.pending.empty()) return;
    if (out.toSpooler)
        WriteAllToSpooler(out);
    else
        WriteBlock(out.file, out.pending.data(), out.pending.size());
    out.pending.clear();
}

void CloseOutput(PrintOutput& out) {
    FlushOutput(out);
    if (!out.toSpooler) {
        CloseFile(out.file);
        return;
    }
    CloseSpoolerInput(out);
    if (!ReapSpooler(out)) PrinterNotReady(out, "lp failed");
}

}  // namespace fehrest
