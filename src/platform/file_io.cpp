// The file layer over POSIX descriptors, with counts and failure injection.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/fatal.h"

namespace fehrest {

namespace {

[[noreturn]] void Fail(const char* op, const std::string& path) {
    FatalErrno(errno, std::string(op) + " " + path);
}

// The read window serves the small reads of records and entries, which come
// in runs; a refill starts at a half-size boundary so that a run walking
// backwards hits too. Larger reads (blocks, at scattered places) go straight
// to the system, but for files held whole (below).
constexpr std::int64_t kReadWindowSize = 64 * 1024;
constexpr std::size_t kWindowedReadLimit = 256;
// A file up to kHeldFileLimit (the index, word tree and word list of any real
// book) is held whole instead when its reader asks, word tree blocks included:
// a global search reads tens of thousands of entries all over the index, and
// each refill of a part window copies 64 KB in a system call. Its pages come
// in as reads reach them, so a search reads the index only around its hits.
// Browsing alone keeps to the window, so a large index costs no more memory
// than a screenful needs.
constexpr std::size_t kHeldFileReadLimit = 4096;
constexpr std::size_t kPendingWritesLimit = 64 * 1024;
constexpr std::size_t kFirstPendingWrites = 4 * 1024;

std::size_t PreadAll(File& file, std::int64_t offset, void* buffer, std::size_t n) {
    std::size_t got = 0;
    auto* out = static_cast<char*>(buffer);
    while (got < n) {
        ssize_t r = ::pread(file.fd, out + got, n - got, offset + static_cast<std::int64_t>(got));
        if (r < 0) {
            if (errno == EINTR) continue;
            Fail("read", file.path);
        }
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    FileLayer().systemBytesRead += static_cast<long>(got);
    return got;
}

void PwriteAll(File& file, std::int64_t offset, const void* buffer, std::size_t n) {
    // What the window holds may be what this write replaces.
    file.windowLength = 0;
    file.windowStart = 0;
    std::size_t done = 0;
    const auto* in = static_cast<const char*>(buffer);
    while (done < n) {
        ssize_t w =
            ::pwrite(file.fd, in + done, n - done, offset + static_cast<std::int64_t>(done));
        if (w < 0) {
            if (errno == EINTR) continue;
            Fail("write", file.path);
        }
        if (w == 0) {
            errno = ENOSPC;
            Fail("write", file.path);
        }
        done += static_cast<std::size_t>(w);
    }
}

std::int64_t WindowEnd(const File& file) {
    return file.windowStart + static_cast<std::int64_t>(file.windowLength);
}

bool InReadWindow(const File& file, std::int64_t offset, std::size_t n) {
    return offset >= file.windowStart && offset + static_cast<std::int64_t>(n) <= WindowEnd(file);
}

// Whether a refill for a read at the offset could find nothing the window
// lacks: the file, as large as it was opened, ends inside the window or
// before the offset. A short record at the end of the file, or a read at or
// past its end, then costs no system call.
bool NothingBeyondWindow(const File& file, std::int64_t offset) {
    if (offset >= file.size) return true;
    return offset >= file.windowStart && offset <= WindowEnd(file) && WindowEnd(file) >= file.size;
}

// Out of line, so that the common read, a hit in the window, stays short.
// The window takes what the file has from its start on, up to its size.
[[gnu::noinline]] void RefillReadWindow(File& file, std::int64_t offset) {
    file.windowStart = offset - offset % (kReadWindowSize / 2);
    const auto wanted = static_cast<std::size_t>(
        std::clamp<std::int64_t>(file.size - file.windowStart, 0, kReadWindowSize));
    if (wanted > file.windowCapacity) {
        // Every refill of this file wants no more than this.
        file.windowCapacity =
            static_cast<std::size_t>(std::min<std::int64_t>(file.size, kReadWindowSize));
        file.readWindow.reset(new std::uint8_t[file.windowCapacity]);
    }
    file.windowLength =
        wanted == 0 ? 0 : PreadAll(file, file.windowStart, file.readWindow.get(), wanted);
}

void DropReadWindow(File& file) {
    file.readWindow.reset();
    file.windowCapacity = file.windowLength = 0;
    file.windowStart = 0;
}

// The held store, allocated at the first read: left uninitialised, so pages
// no read reaches take no memory.
void MakeHeldStore(File& file) {
    if (file.heldBytes) return;
    const auto pages = static_cast<std::size_t>((file.size >> kHeldPageShift) + 1);
    file.heldBytes.reset(new std::uint8_t[static_cast<std::size_t>(file.size) + 1]);
    file.heldPages.assign(pages, 0);
    file.heldLength = file.size;
}

void FetchHeldPage(File& file, std::int64_t page) {
    const std::int64_t start = page << kHeldPageShift;
    const std::int64_t want =
        std::min<std::int64_t>(std::int64_t{1} << kHeldPageShift, file.size - start);
    const std::size_t got =
        PreadAll(file, start, file.heldBytes.get() + start, static_cast<std::size_t>(want));
    // A file cut short behind the program ends where its bytes end.
    if (static_cast<std::int64_t>(got) < want)
        file.heldLength = std::min(file.heldLength, start + static_cast<std::int64_t>(got));
    file.heldPages[static_cast<std::size_t>(page)] = 1;
}

// A file that gathers its writes (a result file) is read through the window
// too, as a result window reads its file right after the search wrote it:
// every write that reaches the file empties the window, and a read hands the
// gathered ones over first.
bool ReadsThroughWindow(const File& file, std::size_t n) {
    return (file.readOnly || file.buffersWrites) &&
           (n <= kWindowedReadLimit || (n <= kHeldFileReadLimit && HeldWhole(file)));
}

std::size_t ReadThroughWindow(File& file, std::int64_t offset, void* buffer, std::size_t n) {
    if (HeldWhole(file)) {
        const std::size_t got = HeldFetched(file, offset, n) ? n : HeldCount(file, offset, n);
        if (got > 0)
            std::copy_n(HeldAt(file, offset, got), got, static_cast<std::uint8_t*>(buffer));
        return got;
    }
    if (!InReadWindow(file, offset, n) && !NothingBeyondWindow(file, offset))
        RefillReadWindow(file, offset);
    std::int64_t from = offset - file.windowStart;
    std::int64_t available = static_cast<std::int64_t>(file.windowLength) - from;
    std::size_t got = from < 0 || available <= 0 ? 0 : std::min<std::size_t>(n, available);
    if (got > 0) std::copy_n(file.readWindow.get() + from, got, static_cast<std::uint8_t*>(buffer));
    return got;
}

// Appends to the gathered writes, handing them over first when this write
// does not follow them or does not fit; a write larger than the whole buffer
// goes straight to the system.
void GatherWrite(File& file, const void* buffer, std::size_t n) {
    if (file.pendingLength > 0 &&
        file.position != file.pendingStart + static_cast<std::int64_t>(file.pendingLength))
        FlushFile(file);
    // The buffer grows as the writes come, so a file of a few entries costs a
    // few bytes; it is handed over only once it is at its full size.
    if (file.pendingWrites.size() - file.pendingLength < n &&
        file.pendingWrites.size() < kPendingWritesLimit)
        file.pendingWrites.resize(
            std::min(kPendingWritesLimit, std::max({file.pendingWrites.size() * 2,
                                                    file.pendingLength + n, kFirstPendingWrites})));
    if (file.pendingWrites.size() - file.pendingLength < n) FlushFile(file);
    if (n > file.pendingWrites.size()) {
        PwriteAll(file, file.position, buffer, n);
        return;
    }
    if (file.pendingLength == 0) file.pendingStart = file.position;
    std::copy_n(static_cast<const std::uint8_t*>(buffer), n,
                file.pendingWrites.data() + file.pendingLength);
    file.pendingLength += n;
}

// Takes an open descriptor into the file; a directory, a FIFO or a device
// where a regular file is wanted is "access denied", whatever the open said.
// What fstat found of it is left in `seen` where it is given.
void Adopt(File& file, int fd, const std::string& path, bool regularOnly, bool readOnly,
           struct stat* seen = nullptr) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        errno = err;
        Fail("size of", path);
    }
    if (S_ISDIR(st.st_mode) || (regularOnly && !S_ISREG(st.st_mode))) {
        ::close(fd);
        FatalErrno(S_ISDIR(st.st_mode) ? EISDIR : EACCES, "open " + path + " (not a regular file)");
    }
    file = File{};
    file.fd = fd;
    file.path = path;
    file.size = st.st_size;
    file.readOnly = readOnly;
    if (seen != nullptr) *seen = st;
}

mode_t CreatedFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0644 & ~mask;
}

}  // namespace

bool InjectedFailureNow() {
    FileLayerControl& c = FileLayer();
    if (c.failAfter-- != 0) return false;
    errno = c.failErrno;
    return true;
}

void ResetFileLayer() {
    FileLayer() = FileLayerControl{};
}

namespace {

// OpenFile, leaving what fstat found of the file in `st`.
void OpenFileSeen(File& file, const std::string& path, OpenMode mode, struct stat& st) {
    // Non-blocking, so that opening a FIFO returns at once and is refused.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (mode) {
        case OpenMode::kRead:
            flags |= O_RDONLY;
            break;
        case OpenMode::kReadWrite:
            flags = O_CLOEXEC | O_RDWR;
            break;
        case OpenMode::kCreate:
            flags |= O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW;
            break;
    }
    if (OperationCounted(FileLayer().opens)) Fail("open", path);
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) Fail("open", path);
    Adopt(file, fd, path, mode != OpenMode::kReadWrite, mode == OpenMode::kRead, &st);
}

}  // namespace

void OpenFile(File& file, const std::string& path, OpenMode mode) {
    struct stat st {};
    OpenFileSeen(file, path, mode, st);
}

bool CreateNewFile(File& file, const std::string& path) {
    if (OperationCounted(FileLayer().opens)) Fail("create", path);
    int fd = ::open(path.c_str(), O_CLOEXEC | O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EEXIST) return false;
    if (fd < 0) Fail("create", path);
    Adopt(file, fd, path, true, false);
    return true;
}

std::string CreateUniqueFile(File& file, const std::string& prefix) {
    std::string name = prefix + "XXXXXX";
    if (OperationCounted(FileLayer().opens)) Fail("create", name);
    int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) Fail("create", name);
    if (::fchmod(fd, CreatedFileMode()) != 0) {
        int err = errno;
        ::close(fd);
        ::unlink(name.c_str());
        errno = err;
        Fail("create", name);
    }
    Adopt(file, fd, name, true, false);
    return name;
}

namespace {

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// An existing file of the name taken over, when it is a regular file that no
// live run holds and the name still leads to it once it is held; -1 when it
// is not to be had (errno ENOENT: gone meanwhile, worth another try).
int TakeOver(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat held {
    }, named{};
    bool ok =
        ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // Its run may have deleted it between the open and the lock.
    if (ok && (::lstat(path.c_str(), &named) != 0 || !SameFile(held, named))) {
        ::close(fd);
        errno = ENOENT;
        return -1;
    }
    if (!ok || ::ftruncate(fd, 0) != 0) {
        ::close(fd);
        errno = EBUSY;
        return -1;
    }
    return fd;
}

}  // namespace

bool CreateHeldFile(File& file, FileHold& hold, const std::string& path) {
    if (OperationCounted(FileLayer().opens)) Fail("create", path);
    for (int attempt = 0; attempt < 10; ++attempt) {
        int fd = ::open(path.c_str(), O_CLOEXEC | O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
        // A fresh file is ours unless another run took it over before the lock.
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        if (fd < 0 && errno != EEXIST) Fail("create", path);
        if (fd < 0) fd = TakeOver(path);
        if (fd < 0 && errno == ENOENT) continue;
        if (fd < 0) return false;
        int holdFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (holdFd < 0) {
            int err = errno;
            ::close(fd);
            errno = err;
            Fail("create", path);
        }
        Adopt(file, fd, path, true, false);
        hold.fd = holdFd;
        return true;
    }
    return false;
}

void OpenHeldFile(File& file, const FileHold& hold, const std::string& path) {
    struct stat held {
    }, opened{};
    OpenFileSeen(file, path, OpenMode::kRead, opened);
    if (hold.fd >= 0 && (::fstat(hold.fd, &held) != 0 || !SameFile(held, opened))) {
        ::close(file.fd);
        file.fd = -1;
        FatalErrno(ENOENT, "open " + path + " (replaced by another file)");
    }
}

void DeleteHeldFile(FileHold& hold, const std::string& path) {
    struct stat held {
    }, named{};
    const bool ours = hold.fd < 0 || (::fstat(hold.fd, &held) == 0 &&
                                      ::lstat(path.c_str(), &named) == 0 && SameFile(held, named));
    if (ours) DeleteFile(path);
    ReleaseHold(hold);
}

void ReleaseHold(FileHold& hold) {
    if (hold.fd >= 0) ::close(hold.fd);
    hold.fd = -1;
}

void DiscardFile(File& file, const std::string& path) {
    if (file.isOpen()) ::close(file.fd);
    file.fd = -1;
    file.pendingLength = 0;
    ::unlink(path.c_str());
}

void DiscardHeldFile(File& file, FileHold& hold, const std::string& path) {
    if (file.isOpen()) ::close(file.fd);
    file.fd = -1;
    file.pendingLength = 0;
    struct stat held {
    }, named{};
    if (hold.fd >= 0 && ::fstat(hold.fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
        SameFile(held, named))
        ::unlink(path.c_str());
    ReleaseHold(hold);
}

void SyncFile(File& file) {
    FlushFile(file);
    if (OperationCounted(FileLayer().syncs)) Fail("sync", file.path);
    if (::fsync(file.fd) != 0) Fail("sync", file.path);
}

void SyncDirectory(const std::string& path) {
    if (OperationCounted(FileLayer().syncs)) Fail("sync", path);
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) Fail("open", path);
    // Some file systems cannot sync a directory; their renames are as safe as
    // they can be made.
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
        int err = errno;
        ::close(fd);
        errno = err;
        Fail("sync", path);
    }
    ::close(fd);
}

void CloseFile(File& file) {
    if (!file.isOpen()) return;
    FlushFile(file);
    DropReadWindow(file);
    file.heldBytes.reset();
    file.heldPages = {};
    file.holdWhole = false;
    file.pendingWrites = {};
    int fd = file.fd;
    file.fd = -1;
    if (OperationCounted(FileLayer().closes)) Fail("close", file.path);
    if (::close(fd) != 0) Fail("close", file.path);
}

void DeleteFile(const std::string& path) {
    if (OperationCounted(FileLayer().deletes)) Fail("delete", path);
    if (::unlink(path.c_str()) != 0) Fail("delete", path);
}

void RenameFile(const std::string& from, const std::string& to) {
    if (OperationCounted(FileLayer().renames)) Fail("rename", from);
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("rename", from);
}

bool RenameToNewName(const std::string& from, const std::string& to) {
    if (OperationCounted(FileLayer().renames)) Fail("rename", from);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) return false;
    if (errno != EINVAL && errno != ENOSYS) Fail("rename", from);
    // A file system without such renames: a second name, then the first goes.
    if (::link(from.c_str(), to.c_str()) != 0) {
        if (errno == EEXIST) return false;
        Fail("rename", from);
    }
    if (::unlink(from.c_str()) != 0) Fail("delete", from);
    return true;
}

std::size_t ReadAt(File& file, std::int64_t offset, void* buffer, std::size_t n) {
    if (OperationCounted(FileLayer().reads)) Fail("read", file.path);
    if (offset < 0 || n == 0) return 0;
    if (file.pendingLength > 0) FlushFile(file);
    std::size_t got = ReadsThroughWindow(file, n) ? ReadThroughWindow(file, offset, buffer, n)
                                                  : PreadAll(file, offset, buffer, n);
    FileLayer().bytesRead += static_cast<long>(got);
    return got;
}

void FailOn(const char* operation, const File& file) {
    Fail(operation, file.path);
}

void FailOnClosed(const char* operation, const File& file) {
    errno = EBADF;
    Fail(operation, file.path);
}

const std::uint8_t* FetchHeld(File& file, std::int64_t offset, std::size_t n) {
    if (!HeldWhole(file)) return nullptr;
    MakeHeldStore(file);
    const std::int64_t last = (offset + static_cast<std::int64_t>(n) - 1) >> kHeldPageShift;
    for (std::int64_t page = offset >> kHeldPageShift; n > 0 && page <= last; ++page)
        if (!file.heldPages[static_cast<std::size_t>(page)]) FetchHeldPage(file, page);
    return file.heldBytes.get() + offset;
}

std::size_t HeldCount(File& file, std::int64_t offset, std::size_t n) {
    MakeHeldStore(file);
    const auto available = [&] {
        const std::int64_t left = file.heldLength - offset;
        return offset < 0 || left <= 0 ? std::size_t{0}
                                       : std::min<std::size_t>(n, static_cast<std::size_t>(left));
    };
    // Fetching the pages may find the file shorter than it was opened.
    if (const std::size_t got = available(); got > 0) FetchHeld(file, offset, got);
    return available();
}

std::size_t ReadBlock(File& file, void* buffer, std::size_t n) {
    std::size_t got = ReadAt(file, file.position, buffer, n);
    if (file.position >= 0) file.position += static_cast<std::int64_t>(got);
    return got;
}

void WriteBlockOutOfLine(File& file, const void* buffer, std::size_t n) {
    if (OperationCounted(FileLayer().writes)) Fail("write", file.path);
    if (file.position < 0) {
        errno = EINVAL;
        Fail("write", file.path);
    }
    if (file.buffersWrites)
        GatherWrite(file, buffer, n);
    else
        PwriteAll(file, file.position, buffer, n);
    file.position += static_cast<std::int64_t>(n);
    if (file.position > file.size) file.size = file.position;
}

void HoldWhole(File& file) {
    if (file.holdWhole) return;
    file.holdWhole = true;
    // The part window goes: from now on reads fetch the file's pages.
    DropReadWindow(file);
}

void BufferWrites(File& file) {
    file.buffersWrites = true;
}

void FlushFile(File& file) {
    if (file.pendingLength == 0) return;
    // Taken off first: after a failure here nothing hands the same bytes over
    // again at the close.
    const std::size_t n = file.pendingLength;
    file.pendingLength = 0;
    PwriteAll(file, file.pendingStart, file.pendingWrites.data(), n);
}

std::string FullPath(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) FatalErrno(errno, "getcwd for " + name);
    const std::size_t length = std::strlen(cwd);
    const bool slash = length == 0 || cwd[length - 1] != '/';
    std::string path;
    path.reserve(length + slash + name.size());
    path.append(cwd, length);
    if (slash) path += '/';
    return path += name;
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace fehrest
