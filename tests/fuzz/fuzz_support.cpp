// Scratch directories, input splitting and invariant failures for the harnesses.
#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "records/program.h"

namespace fehrest::fuzz {

namespace fs = std::filesystem;

namespace {

std::string g_scratch;
// The files FreshScratchDir keeps, each with the bytes WriteBytes last left
// in it. Made once: libFuzzer runs an input again, looking for a leak,
// whenever it allocates more than it frees, so a write here must not
// allocate but in place of what it frees.
// Each is written through a descriptor kept open from one input to the
// next, as long as the listing finds the file still there as the same file.
struct WrittenFile {
    bool written = false;
    std::string bytes;
    int fd = -1;
    ino_t inode = 0;
    bool listed = false;  // the last listing found it, as the file of fd
};
std::map<std::string, WrittenFile, std::less<>> g_written;

// Scratch files on a memory file system where there is one: a harness makes
// and removes its files for every input.
fs::path ScratchParent() {
    std::error_code ec;
    const fs::path shm = "/dev/shm";
    if (fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK | X_OK) == 0) return shm;
    return fs::temp_directory_path();
}

// libFuzzer's options that name a file or a folder (seed_inputs a list).
constexpr std::string_view kPathOptions[] = {
    "-artifact_prefix=", "-exact_artifact_path=", "-dict=",
    "-features_dir=",    "-merge_control_file=",  "-seed_inputs="};

std::string Absolute(std::string_view path, const std::string& cwd) {
    if (path.empty() || path[0] == '/') return std::string(path);
    return cwd + "/" + std::string(path);
}

// Every path of a comma-separated list ("@file" names a file of paths).
std::string AbsoluteList(std::string_view list, const std::string& cwd) {
    std::string out;
    while (true) {
        const std::size_t comma = list.find(',');
        const std::string_view item = list.substr(0, comma);
        const bool fileOfPaths = !item.empty() && item[0] == '@';
        if (fileOfPaths) out += '@';
        out += Absolute(item.substr(fileOfPaths ? 1 : 0), cwd);
        if (comma == std::string_view::npos) return out;
        out += ",";
        list.remove_prefix(comma + 1);
    }
}

void RemoveScratch() {
    std::error_code ec;
    fs::current_path(fs::temp_directory_path(ec), ec);
    for (auto& e : fs::recursive_directory_iterator(g_scratch, ec))
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(g_scratch, ec);
}

}  // namespace

FUZZ_UPKEEP std::vector<std::string_view> SplitInputInPlace(const std::uint8_t* data,
                                                            std::size_t size, std::size_t parts) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> out;
    out.reserve(parts);
    while (out.size() + 1 < parts) {
        std::size_t at = rest.find(kPartMarker);
        if (at == std::string_view::npos) break;
        out.push_back(rest.substr(0, at));
        rest.remove_prefix(at + kPartMarker.size());
    }
    out.push_back(rest);
    out.resize(parts);
    return out;
}

std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts) {
    const auto views = SplitInputInPlace(data, size, parts);
    return {views.begin(), views.end()};
}

void ResolvePathArguments(int* argc, char*** argv) {
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    std::error_code ec;
    const std::string cwd = fs::current_path(ec).string();
    if (ec) return;
    bool artifactPrefix = false;
    for (int i = 0; i < *argc; ++i) {
        std::string_view arg = (*argv)[i];
        std::string resolved(arg);
        if (i > 0 && !arg.empty() && arg[0] != '-') resolved = Absolute(arg, cwd);
        for (std::string_view option : kPathOptions) {
            if (arg.substr(0, option.size()) != option) continue;
            const std::string_view value = arg.substr(option.size());
            resolved = std::string(option) + (option == "-seed_inputs=" ? AbsoluteList(value, cwd)
                                                                        : Absolute(value, cwd));
            artifactPrefix = artifactPrefix || option == "-artifact_prefix=" ||
                             option == "-exact_artifact_path=";
        }
        args.push_back(std::move(resolved));
    }
    // Crashes are saved in the folder the fuzzer was started in, not in the scratch.
    if (!artifactPrefix) args.insert(args.begin() + 1, "-artifact_prefix=" + cwd + "/");
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();
}

namespace {

// Removes one entry of the scratch directory whatever it is, a folder an
// input left without write permission too.
FUZZ_UPKEEP void RemoveEntry(const fs::path& path) {
    std::error_code ec;
    if (fs::remove_all(path, ec) != static_cast<std::uintmax_t>(-1)) return;
    for (auto& inner : fs::recursive_directory_iterator(path, ec))
        fs::permissions(inner.path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path, ec);
}

FUZZ_UPKEEP bool Named(std::initializer_list<std::string_view> names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Whether folder/name (folder empty or ending in a slash) is among the paths.
FUZZ_UPKEEP bool NamedIn(std::initializer_list<std::string_view> paths, std::string_view folder,
                         std::string_view name) {
    return std::any_of(paths.begin(), paths.end(), [&](std::string_view path) {
        return path.size() == folder.size() + name.size() && path.starts_with(folder) &&
               path.ends_with(name);
    });
}

// The scratch folder and the kept folders in it, each open from one input to
// the next: listed again from the start, not opened and closed every time.
int g_scratchFd = -1;
struct HeldFolder {
    int fd = -1;
    ino_t inode = 0;  // as the listing of the scratch folder gives it
};
std::map<std::string, HeldFolder, std::less<>> g_folders;

// The kept folder the listing entry `e` of the folder `base` names, open.
FUZZ_UPKEEP int HeldFolderFd(int base, const dirent64& e) {
    const std::string_view name = e.d_name;
    auto held = g_folders.find(name);
    if (held == g_folders.end()) held = g_folders.emplace(std::string(name), HeldFolder{}).first;
    HeldFolder& folder = held->second;
    if (folder.fd >= 0 && folder.inode == e.d_ino) return folder.fd;
    if (folder.fd >= 0) ::close(folder.fd);
    folder.fd = ::openat(base, e.d_name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    folder.inode = e.d_ino;
    if (folder.fd < 0) Broken(("open the folder " + std::string(name)).c_str(), __FILE__, __LINE__);
    return folder.fd;
}

// Empties the folder `folder` (relative to the scratch directory, empty or
// ending in a slash) that the descriptor `fd` is open on: plain files are
// unlinked where they are, and only what resists that (a folder, a file in a
// folder without write permission) takes the general way. The folders named
// in `keepFolders` are emptied in turn and stay, and the files named in
// `keepFiles` (paths from the scratch directory) stay as they are. Nothing
// but the directory listing and the unlinks, which are most of what a harness
// pays for its files between inputs; the listing is read into the stack, as
// opendir would allocate 32 KB for each folder each time.
// Returns which of keepFolders were there (bit i for the i-th).
FUZZ_UPKEEP unsigned EmptyFolder(int fd, std::string_view folder,
                                 std::initializer_list<std::string_view> keepFolders,
                                 std::initializer_list<std::string_view> keepFiles) {
    if (::lseek(fd, 0, SEEK_SET) != 0)
        Broken(("list the folder " + std::string(folder)).c_str(), __FILE__, __LINE__);
    alignas(dirent64) char listing[4096];
    unsigned found = 0;
    for (ssize_t got; (got = ::getdents64(fd, listing, sizeof listing)) > 0;) {
        for (ssize_t next = 0; next < got;) {
            const auto* e = reinterpret_cast<const dirent64*>(listing + next);
            next += e->d_reclen;
            const std::string_view name = e->d_name;
            if (name == "." || name == "..") continue;
            const auto kept = std::find(keepFolders.begin(), keepFolders.end(), name);
            if (e->d_type == DT_DIR && folder.empty() && kept != keepFolders.end()) {
                const std::string inner = std::string(name) + "/";
                EmptyFolder(HeldFolderFd(fd, *e), inner, {}, keepFiles);
                found |= 1u << (kept - keepFolders.begin());
                continue;
            }
            if (e->d_type == DT_REG && NamedIn(keepFiles, folder, name)) {
                char path[512];
                if (folder.size() + name.size() <= sizeof path) {
                    std::copy_n(folder.data(), folder.size(), path);
                    std::copy_n(name.data(), name.size(), path + folder.size());
                    const auto kept =
                        g_written.find(std::string_view(path, folder.size() + name.size()));
                    if (kept != g_written.end())
                        kept->second.listed =
                            kept->second.fd >= 0 && kept->second.inode == e->d_ino;
                }
                continue;
            }
            if (e->d_type == DT_DIR || ::unlinkat(fd, e->d_name, 0) != 0)
                RemoveEntry(fs::path(g_scratch) / folder / name);
        }
    }
    return found;
}

}  // namespace

FUZZ_UPKEEP const std::string& FreshScratchDir(std::initializer_list<std::string_view> folders,
                                               std::initializer_list<std::string_view> files) {
    if (g_scratch.empty()) {
        std::string tmpl = (ScratchParent() / "fehrest-fuzz-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) Broken("mkdtemp", __FILE__, __LINE__);
        g_scratch = tmpl;
        std::atexit(RemoveScratch);
        // The program never changes folder, and neither does a harness.
        if (::chdir(g_scratch.c_str()) != 0)
            Broken("chdir into the scratch directory", __FILE__, __LINE__);
        g_scratchFd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (g_scratchFd < 0) Broken("open the scratch directory", __FILE__, __LINE__);
    }
    for (auto& [path, file] : g_written) file.listed = false;
    const unsigned found = EmptyFolder(g_scratchFd, "", folders, files);
    std::erase_if(g_written, [&](const auto& entry) {
        if (Named(files, entry.first)) return false;
        if (entry.second.fd >= 0) ::close(entry.second.fd);
        return true;
    });
    for (std::string_view file : files) {
        if (g_written.find(file) != g_written.end()) continue;
        // Held on the heap from the start: a short string growing out of the
        // string itself would allocate without freeing.
        g_written[std::string(file)].bytes.reserve(64);
    }
    // A kept folder is there from the last input; the first input makes it,
    // and so does one after an input that changed it into something else.
    unsigned bit = 1;
    for (std::string_view folder : folders) {
        if ((found & bit) == 0 && ::mkdir(std::string(folder).c_str(), 0755) != 0)
            Broken(("mkdir " + std::string(folder)).c_str(), __FILE__, __LINE__);
        bit <<= 1;
    }
    return g_scratch;
}

FUZZ_UPKEEP std::vector<std::string> Lines(std::string_view text, std::size_t maxCount) {
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < maxCount) {
        std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

FUZZ_UPKEEP void CloseProgramFiles(Program& p) {
    // A failing close would be Fatal; a harness only wants the descriptors back.
    auto close = [](File& f) {
        if (f.isOpen()) ::close(f.fd);
        f.fd = -1;
    };
    for (WindowSlot& slot : p.browser.slots) {
        close(slot.file);
        ReleaseHold(slot.hold);
    }
    close(p.words.tree);
    close(p.words.list);
}

namespace {

FUZZ_UPKEEP bool WriteAllAt(int fd, std::string_view bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n =
            ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    // Cut to its length rather than truncated first: on a memory file system
    // a truncation to nothing frees the pages that the write takes again.
    return ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0;
}

}  // namespace

FUZZ_UPKEEP void WriteBytes(const std::string& path, std::string_view bytes) {
    const auto kept = g_written.find(path);
    if (kept == g_written.end()) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 && WriteAllAt(fd, bytes);
        if (fd < 0 || ::close(fd) != 0 || !ok)
            Broken(("write " + path).c_str(), __FILE__, __LINE__);
        return;
    }
    WrittenFile& file = kept->second;
    // The program may have deleted it (a result window closed deletes its
    // file) or put another in its place; it changes no file it keeps.
    struct stat st {};
    if (file.listed && file.written && file.bytes == bytes && ::fstat(file.fd, &st) == 0 &&
        static_cast<std::size_t>(st.st_size) == bytes.size())
        return;
    if (!file.listed && file.fd >= 0) {
        ::close(file.fd);
        file.fd = -1;
    }
    if (file.fd < 0) {
        file.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (file.fd < 0 || ::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode))
            Broken(("open " + path).c_str(), __FILE__, __LINE__);
        file.inode = st.st_ino;
        file.listed = true;
    }
    if (!WriteAllAt(file.fd, bytes)) Broken(("write " + path).c_str(), __FILE__, __LINE__);
    file.bytes.assign(bytes);
    file.written = true;
}

FUZZ_UPKEEP bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

FUZZ_UPKEEP std::string ReadBytes(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    // The bytes its size promises, read in place; a size unknown or of
    // nothing reads to the end.
    struct stat st {};
    const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
    bytes.resize(sized ? static_cast<std::size_t>(st.st_size) : 16384);
    std::size_t got = 0;
    for (ssize_t n; (got < bytes.size() || !sized) &&
                    (n = ::read(fd, bytes.data() + got, bytes.size() - got)) > 0;) {
        got += static_cast<std::size_t>(n);
        if (!sized && got == bytes.size()) bytes.resize(2 * got);
    }
    bytes.resize(got);
    ::close(fd);
    return bytes;
}

int OpenDescriptorCount() {
    int count = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d) != nullptr) ++count;
        ::closedir(d);
    }
    return count;
}

FUZZ_UPKEEP int LowestFreeDescriptor() {
    // A copy of the error output takes the lowest free number, as an open would.
    int fd = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd;
}

void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz invariant broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

}  // namespace fehrest::fuzz

// libFuzzer calls this before it reads its options: the harnesses that work in
// the scratch folder would otherwise look for relative corpus folders there.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fehrest::fuzz::ResolvePathArguments(argc, argv);
    return 0;
}
