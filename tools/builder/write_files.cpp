// Putting the three data files in place: each is written in full under a
// temporary name first, so a failure part-way leaves the old files (or none)
// rather than a mixed set.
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

}  // namespace

bool WriteDataFiles(const BuildOutput& files, const std::string& outDir, std::string& error) {
    const std::string dir = outDir.empty() ? "." : outDir;
    Target targets[] = {
        {&files.index, dir + "/" + kIndexFileName, ""},
        {&files.tree, dir + "/" + kTreeFileName, ""},
        {&files.list, dir + "/" + kListFileName, ""},
    };
    for (Target& t : targets) t.tempPath = t.finalPath + ".new";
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
