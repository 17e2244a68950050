// Scratch directories, input splitting and invariant failures for the harnesses.
#include "fuzz_support.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/program.h"

namespace fehrest::fuzz {

namespace fs = std::filesystem;

namespace {

std::string g_scratch;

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

const std::string& FreshScratchDir() {
    if (g_scratch.empty()) {
        std::string tmpl = (fs::temp_directory_path() / "fehrest-fuzz-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) Broken("mkdtemp", __FILE__, __LINE__);
        g_scratch = tmpl;
        std::atexit(RemoveScratch);
    }
    std::error_code ec;
    fs::current_path(g_scratch, ec);
    if (ec) Broken("chdir into the scratch directory", __FILE__, __LINE__);
    for (auto& e : fs::directory_iterator(g_scratch, ec)) {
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
    for (WindowSlot& slot : p.browser.slots) close(slot.file);
    close(p.words.tree);
    close(p.words.list);
}

void MakeDirectory(const std::string& path) {
    std::error_code ec;
    fs::create_directory(path, ec);
    if (ec) Broken(("mkdir " + path).c_str(), __FILE__, __LINE__);
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) Broken(("write " + path).c_str(), __FILE__, __LINE__);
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

void Broken(const char* what, const char* file, int line) {
    std::fprintf(stderr, "fuzz invariant broken at %s:%d: %s\n", file, line, what);
    std::abort();
}

}  // namespace fehrest::fuzz
