// The user's cache directory and its files, over plain POSIX calls: unlike the
// file layer, a failure here only means the cache is not used.
#include "platform/user_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/write_all.h"

namespace fehrest {

std::optional<FileStamp> StampOf(const File& file) {
    struct stat st {};
    if (!file.isOpen() || ::fstat(file.fd, &st) != 0) return std::nullopt;
    FileStamp s;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedSeconds = st.st_mtim.tv_sec;
    s.modifiedNanoseconds = st.st_mtim.tv_nsec;
    s.changedSeconds = st.st_ctim.tv_sec;
    s.changedNanoseconds = st.st_ctim.tv_nsec;
    return s;
}

std::string UserCacheDirectory() {
    // Relative values are ignored, as the XDG convention asks: they would name
    // a different place from every working directory.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/fehrest";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') return std::string(home) + "/.cache/fehrest";
    return {};
}

namespace {

// The cache directory opened, when it is a real directory (not a link) owned
// by this user: another user's, or one a link leads to, could be read or
// written by someone else. -1 otherwise; everything then goes through the
// descriptor, so the directory cannot be swapped between a check and a use.
int OpenOwnDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return -1;
    }
    // Ours, so it is made private: nobody else is to put files in it.
    if ((st.st_mode & 077) != 0) ::fchmod(fd, 0700);
    return fd;
}

// The directory's parents as they are, or made private to the user, and the
// directory itself made private.
bool MakeDirectories(const std::string& directory) {
    for (std::size_t at = directory.find('/', 1);; at = directory.find('/', at + 1)) {
        std::string part = directory.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

// A fresh name of our own in the directory, created exclusively.
int CreateTemporary(int directory, const std::string& name, std::string& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        int fd = ::openat(directory, temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

std::optional<std::string> ReadCacheFile(const std::string& directory, const std::string& name,
                                         std::size_t limit) {
    int dir = OpenOwnDirectory(directory);
    if (dir < 0) return std::nullopt;
    int fd = ::openat(dir, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    ::close(dir);
    if (fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    // Room for what the file holds and a byte more, which shows it grew past
    // the limit: the limit may be far more than a file of this size needs.
    const std::size_t room =
        std::min(limit + 1, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)) + 1);
    std::string contents(room, '\0');
    std::size_t got = 0;
    while (got < contents.size()) {
        ssize_t n = ::read(fd, contents.data() + got, contents.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > limit) return std::nullopt;
    contents.resize(got);
    return contents;
}

void WriteCacheFile(const std::string& directory, const std::string& name,
                    const std::string& contents) {
    if (directory.empty() || !MakeDirectories(directory)) return;
    int dir = OpenOwnDirectory(directory);
    if (dir < 0) return;
    // A fresh name of our own, then a rename: two runs writing at once, or a
    // run killed halfway, leave one whole file.
    std::string temporary;
    int fd = CreateTemporary(dir, name, temporary);
    if (fd >= 0) {
        bool written = WriteAll(fd, contents.data(), contents.size());
        ::close(fd);
        if (!written || ::renameat(dir, temporary.c_str(), dir, name.c_str()) != 0)
            ::unlinkat(dir, temporary.c_str(), 0);
    }
    ::close(dir);
}

}  // namespace fehrest
