// Putting the three data files in place. Each is written in full under a fresh
// name of its own in OUTDIR and synced, so a failure part-way leaves the old
// files (or none) and nothing that a planted link could redirect. The switch
// itself, three renames, is announced first by a marker that names the
// temporaries; it goes once the last rename is on disk. A build stopped
// between two renames (kill -9, a power cut) leaves the marker, and the next
// build completes the switch from it before anything else, so the program
// never meets a new index with an old word list for longer than that.
// A Ctrl-C or a hangup meanwhile waits until the files are all in place.
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "builder.h"
#include "format/file_format.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "whole_file.h"

namespace fehrest::tools {
namespace {

const char* const kFinalNames[] = {kIndexFileName, kWordTreeFileName, kWordListFileName};
constexpr char kMarkerHeading[] = "fehrest-build switch";
constexpr std::size_t kMarkerLimit = 4096;

struct Target {
    const std::string* bytes;
    std::string finalName, tempName;  // names within the directory
};

std::string TempPrefix(const std::string& finalName) {
    return finalName + ".new-";
}

void RemoveQuietly(const std::string& path) {
    try {
        if (FileExists(path)) DeleteFile(path);
    } catch (const ProgramExit&) {
        // Nothing more can be done about a temporary that will not go.
    }
}

// Holds back the signals that end the program for as long as it lives; one that
// came meanwhile is delivered, with its usual effect, when it ends.
class EndSignalsHeld {
  public:
    EndSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&held, sig);
        sigprocmask(SIG_BLOCK, &held, &saved_);
    }
    ~EndSignalsHeld() { sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    EndSignalsHeld(const EndSignalsHeld&) = delete;
    EndSignalsHeld& operator=(const EndSignalsHeld&) = delete;

  private:
    sigset_t saved_;
};

// The tests' way to stop a build dead between two renames, as a power cut
// would: FEHREST_BUILD_KILL_AFTER_RENAMES=N kills the process after N.
void KillHereIfAsked(int renamesDone) {
    const char* asked = std::getenv("FEHREST_BUILD_KILL_AFTER_RENAMES");
    if (asked != nullptr && std::atoi(asked) == renamesDone) ::raise(SIGKILL);
}

std::string WriteTemporary(const std::string& dir, const std::string& prefix,
                           const std::string& bytes) {
    File file;
    const std::string path = CreateUniqueFile(file, dir + "/" + prefix);
    try {
        if (!bytes.empty()) WriteBlock(file, bytes.data(), bytes.size());
        SyncFile(file);
        CloseFile(file);
    } catch (const ProgramExit&) {
        RemoveQuietly(path);
        throw;
    }
    return path.substr(dir.size() + 1);
}

std::string MarkerText(const Target (&targets)[3]) {
    std::string text = std::string(kMarkerHeading) + "\n";
    for (const Target& t : targets) text += t.finalName + " " + t.tempName + "\n";
    return text;
}

// The marker is itself written under a fresh name and renamed, so it is
// always whole: one that does not parse was not made by a build.
std::optional<std::vector<std::pair<std::string, std::string>>> ParseMarker(
    const std::string& text) {
    std::vector<std::pair<std::string, std::string>> renames;
    std::size_t at = 0;
    auto nextLine = [&](std::string& line) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return false;
        line = text.substr(at, end - at);
        at = end + 1;
        return true;
    };
    std::string line;
    if (!nextLine(line) || line != kMarkerHeading) return std::nullopt;
    for (const char* finalName : kFinalNames) {
        if (!nextLine(line)) return std::nullopt;
        const std::string prefix = std::string(finalName) + " " + TempPrefix(finalName);
        // Names within the directory only, and only this build's own pattern.
        if (line.size() != prefix.size() + 6 || line.compare(0, prefix.size(), prefix) != 0 ||
            line.find('/') != std::string::npos)
            return std::nullopt;
        renames.emplace_back(finalName, line.substr(std::strlen(finalName) + 1));
    }
    if (at != text.size()) return std::nullopt;
    return renames;
}

bool IsRegularFile(const std::string& path, bool& missing) {
    struct stat st {};
    missing = false;
    if (::lstat(path.c_str(), &st) != 0) {
        missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    return S_ISREG(st.st_mode);
}

}  // namespace

std::string SwitchMarkerPath(const std::string& outDir) {
    return (outDir.empty() ? "." : outDir) + "/" + kSwitchMarkerName;
}

bool CompleteInterruptedSwitch(const std::string& outDir, bool& completed, std::string& error) {
    const std::string dir = outDir.empty() ? "." : outDir;
    const std::string marker = SwitchMarkerPath(dir);
    completed = false;
    bool missing = false;
    if (!IsRegularFile(marker, missing)) {
        if (missing) return true;
        error = marker + " is not a regular file; remove it once the data files are checked";
        return false;
    }
    const EndSignalsHeld held;
    try {
        const std::string text = ReadWholeFile(marker);
        const auto renames = text.size() <= kMarkerLimit ? ParseMarker(text) : std::nullopt;
        if (!renames) {
            error = marker + " was not written by fehrest-build; remove it once the data " +
                    "files are checked";
            return false;
        }
        // The temporaries were whole and on disk before the marker was made:
        // those not yet renamed go into place now.
        for (const auto& [finalName, tempName] : *renames) {
            const std::string temp = dir + "/" + tempName;
            if (IsRegularFile(temp, missing))
                RenameFile(temp, dir + "/" + finalName);
            else if (!missing)
                Fatal(kAccessDenied, temp + " (not a regular file)");
        }
        SyncDirectory(dir);
        DeleteFile(marker);
        SyncDirectory(dir);
    } catch (const ProgramExit& failure) {
        error = failure.message;
        return false;
    }
    completed = true;
    return true;
}

bool WriteDataFiles(const BuildOutput& files, const std::string& outDir, std::string& error) {
    const std::string dir = outDir.empty() ? "." : outDir;
    Target targets[] = {
        {&files.index, kIndexFileName, ""},
        {&files.tree, kWordTreeFileName, ""},
        {&files.list, kWordListFileName, ""},
    };
    const EndSignalsHeld held;
    bool switching = false;
    try {
        for (Target& t : targets)
            t.tempName = WriteTemporary(dir, TempPrefix(t.finalName), *t.bytes);
        const std::string markerTemp =
            WriteTemporary(dir, std::string(".") + kSwitchMarkerName + "-", MarkerText(targets));
        try {
            RenameFile(dir + "/" + markerTemp, SwitchMarkerPath(dir));
        } catch (const ProgramExit&) {
            RemoveQuietly(dir + "/" + markerTemp);
            throw;
        }
        switching = true;
        SyncDirectory(dir);
        int renamed = 0;
        for (const Target& t : targets) {
            KillHereIfAsked(renamed);
            RenameFile(dir + "/" + t.tempName, dir + "/" + t.finalName);
            ++renamed;
        }
        SyncDirectory(dir);
        DeleteFile(SwitchMarkerPath(dir));
        SyncDirectory(dir);
    } catch (const ProgramExit& failure) {
        error = failure.message;
        if (switching) {
            // Some files may be new and some old: the marker stays, so the
            // next build puts the rest in place.
            error += "; the next fehrest-build into " + dir + " completes the switch";
            return false;
        }
        for (const Target& t : targets)
            if (!t.tempName.empty()) RemoveQuietly(dir + "/" + t.tempName);
        return false;
    }
    return true;
}

}  // namespace fehrest::tools
