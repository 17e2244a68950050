// The user's cache directory and its files, over plain POSIX calls: unlike the
// file layer, a failure here only means the cache is not used.
#include "platform/user_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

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

std::optional<std::string> ReadCacheFile(const std::string& path, std::size_t limit) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::nullopt;
    // Room for what the file holds and a byte more, which shows it grew past
    // the limit: the limit may be far more than a file of this size needs.
    struct stat st {};
    std::size_t room = limit + 1;
    if (::fstat(fd, &st) == 0 && st.st_size >= 0)
        room = std::min(room, static_cast<std::size_t>(st.st_size) + 1);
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

namespace {

// The directory and its parents, private to the user where this makes them.
bool MakeDirectories(const std::string& directory) {
    for (std::size_t at = directory.find('/', 1);; at = directory.find('/', at + 1)) {
        std::string part = directory.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (at == std::string::npos) return true;
    }
}

bool WriteAll(int fd, const std::string& contents) {
    std::size_t done = 0;
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

void WriteCacheFile(const std::string& directory, const std::string& name,
                    const std::string& contents) {
    if (directory.empty() || !MakeDirectories(directory)) return;
    // A fresh name of our own, then a rename: two runs writing at once, or a
    // run killed halfway, leave one whole file.
    std::string temporary = directory + "/." + name + ".XXXXXX";
    int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    bool written = WriteAll(fd, contents);
    ::close(fd);
    if (!written || ::rename(temporary.c_str(), (directory + "/" + name).c_str()) != 0)
        ::unlink(temporary.c_str());
}

}  // namespace fehrest
