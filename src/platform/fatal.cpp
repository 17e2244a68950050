// The fatal-error report and the errno to DOS error code table.
#include "platform/fatal.h"

#include <cerrno>

namespace fehrest {

namespace {

struct ErrnoCode {
    int err;
    int code;
};

// errno values the program can meet and the DOS code each reports as.
constexpr ErrnoCode kErrnoTable[] = {
    {ENOENT, kFileNotFound},    {ENOTDIR, kPathNotFound},    {ENAMETOOLONG, kPathNotFound},
    {ELOOP, kPathNotFound},     {EMFILE, kTooManyOpenFiles}, {ENFILE, kTooManyOpenFiles},
    {EACCES, kAccessDenied},    {EPERM, kAccessDenied},      {EROFS, kAccessDenied},
    {EISDIR, kAccessDenied},    {EBADF, kInvalidHandle},     {ENOSPC, kDiskWriteError},
    {EDQUOT, kDiskWriteError},  {EFBIG, kDiskWriteError},    {EIO, kDiskWriteError},
    {EPIPE, kDeviceWriteFault}, {ENOMEM, kOutOfMemory},
};

}  // namespace

int DosErrorFromErrno(int err) {
    for (const ErrnoCode& e : kErrnoTable)
        if (e.err == err) return e.code;
    return kUnmappedErrno;
}

void Fatal(int code, const std::string& location) {
    throw ProgramExit{code, "Runtime error " + std::to_string(code) + " at " + location};
}

void FatalErrno(int err, const std::string& location) {
    Fatal(DosErrorFromErrno(err), location);
}

}  // namespace fehrest
