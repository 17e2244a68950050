// Finding a program beside the running one.
#include "platform/program_beside.h"

#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fehrest {

// Takes the directory from the link to the running executable, not from the working directory or
// PATH, and appends the name; each step that fails gives an empty string.
std::string ProgramBesideThisOne(const std::string& name) {
    char self[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return {};
    // readlink writes no terminating null, so the string is bounded by length.
    const std::string path(self, static_cast<std::size_t>(length));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    const std::string beside = path.substr(0, slash + 1) + name;
    struct stat info {};
    if (::stat(beside.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return {};
    return ::access(beside.c_str(), X_OK) == 0 ? beside : std::string();
}

}  // namespace fehrest
