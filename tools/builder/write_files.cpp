// Putting the three data files in place: each is written in full under a
// temporary name first, so a failure part-way leaves the old files (or none)
// rather than a mixed set. A Ctrl-C or a hangup while the files are written
// waits until they are all in place, so no temporary is left behind either.
#include <signal.h>

#include <utility>

#include "builder.h"
#include "file_format.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "whole_file.h"

namespace fehrest::tools {
namespace {

struct Target {
    const std::string* bytes;
    std::string finalPath, tempPath;
};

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

}  // namespace

bool WriteDataFiles(const BuildOutput& files, const std::string& outDir, std::string& error) {
    const std::string dir = outDir.empty() ? "." : outDir;
    Target targets[] = {
        {&files.index, dir + "/" + kIndexFileName, ""},
        {&files.tree, dir + "/" + kTreeFileName, ""},
        {&files.list, dir + "/" + kListFileName, ""},
    };
    for (Target& t : targets) t.tempPath = t.finalPath + ".new";
    const EndSignalsHeld held;
    try {
        for (const Target& t : targets) WriteWholeFile(t.tempPath, *t.bytes);
        for (const Target& t : targets) RenameFile(t.tempPath, t.finalPath);
    } catch (const ProgramExit& failure) {
        for (const Target& t : targets) RemoveQuietly(t.tempPath);
        error = failure.message;
        return false;
    }
    return true;
}

}  // namespace fehrest::tools
