// Scratch directories, input splitting and invariant failures for the harnesses.
#include "fuzz_support.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "records/program.h"

namespace fehrest::fuzz {

namespace fs = std::filesystem;

namespace {

std::string g_scratch;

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

std::vector<std::string> SplitInput(const std::uint8_t* data, std::size_t size, std::size_t parts) {
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> out;
    while (out.size() + 1 < parts) {
        std::size_t at = rest.find(kPartMarker);
        if (at == std::string_view::npos) break;
        out.emplace_back(rest.substr(0, at));
        rest.remove_prefix(at + kPartMarker.size());
    }
    out.emplace_back(rest);
    out.resize(parts);
    return out;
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

const std::string& FreshScratchDir() {
    if (g_scratch.empty()) {
        std::string tmpl = (ScratchParent() / "fehrest-fuzz-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) Broken("mkdtemp", __FILE__, __LINE__);
        g_scratch = tmpl;
        std::atexit(RemoveScratch);
    }
    std::error_code ec;
    fs::current_path(g_scratch, ec);
    if (ec) Broken("chdir into the scratch directory", __FILE__, __LINE__);
    for (auto& e : fs::directory_iterator(g_scratch, ec)) {
        if (fs::remove_all(e.path(), ec) != static_cast<std::uintmax_t>(-1)) continue;
        // A folder the input left without write permission.
        for (auto& inner : fs::recursive_directory_iterator(e.path(), ec))
            fs::permissions(inner.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::permissions(e.path(), fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(e.path(), ec);
    }
    return g_scratch;
}

std::vector<std::string> Lines(std::string_view text, std::size_t maxCount) {
    std::vector<std::string> lines;
    while (!text.empty() && lines.size() < maxCount) {
        std::size_t end = text.find('\n');
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

void CloseProgramFiles(Program& p) {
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

void MakeDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directory(path, ec);
    if (ec) Broken(("mkdir " + path).c_str(), __FILE__, __LINE__);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    for (std::size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        ok = n > 0;
        done += ok ? static_cast<std::size_t>(n) : 0;
    }
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    if (!ok) Broken(("write " + path).c_str(), __FILE__, __LINE__);
}

bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int OpenDescriptorCount() {
    int count = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d) != nullptr) ++count;
        ::closedir(d);
    }
    return count;
}

int LowestFreeDescriptor() {
    const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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
