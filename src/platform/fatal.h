// Ending the program. A failed file operation or allocation is fatal: the
// program stops with "Runtime error N at LOCATION" and exit status N, N being
// the DOS error code of the failure. Library code never calls exit(): Fatal
// throws ProgramExit, which the program entry (or a test) catches; the entry
// restores the terminal before it reports.
#pragma once

#include <string>

namespace fehrest {

// DOS error codes the program reports.
enum DosError : int {
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kReadFault = 100,         // short block read, corrupt data file
    kDiskWriteError = 101,    // write failed, disk full
    kDeviceWriteFault = 160,  // the printer
    kOutOfMemory = 203,
    kBreakExit = 255,      // Ctrl-C: not an error, the break request's status
    kUnmappedErrno = 162,  // any errno the table does not name (a general failure)
};

// Thrown to end the run: status is the exit status, message what is to be
// written once the terminal is restored (empty for a plain exit).
struct ProgramExit {
    int status = 0;
    std::string message;
};

// The DOS error code for an errno value.
int DosErrorFromErrno(int err);

// Ends the program with "Runtime error <code> at <location>".
[[noreturn]] void Fatal(int code, const std::string& location);

// Fatal with the code mapped from errno.
[[noreturn]] void FatalErrno(int err, const std::string& location);

}  // namespace fehrest
