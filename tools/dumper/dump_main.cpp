// fehrest-dump: shows any of the program's files as readable text, or checks
// the three data files of a directory against each other.
#include <getopt.h>

#include <cstdio>
#include <string>
#include <vector>

#include "builder.h"
#include "dump.h"
#include "format/file_format.h"
#include "platform/fatal.h"
#include "platform/file_io.h"
#include "tool_options.h"
#include "whole_file.h"

namespace {

using namespace fehrest;
using namespace fehrest::tools;

// Turns the command line into a dump of each named file or a check of one directory, and the
// outcome into an exit status. Dump hands each path to DumpOne, which reads the file whole, lets
// KindOfFile pick the dumper and sends the defects to standard error; the text itself goes to
// standard output. Check reads the three data files and prints what CheckDataFiles finds on
// standard output. An unreadable file does not stop the dump of the files after it.
constexpr int kProblem = 1;
constexpr int kBadUsage = 2;

const char kUsage[] =
    "Usage: fehrest-dump FILE...\n"
    "       fehrest-dump --check DIR\n"
    "\n"
    "Shows the index file, the word list, the word tree, result files and print\n"
    "files of fehrest as UTF-8 text in reading order. With --check, verifies the\n"
    "three data files in DIR against each other and prints every violation.\n"
    "\n"
    "  --check DIR    check MELQ01.qdn, melq02.qdn and MELQ03.qdn in DIR\n"
    "  -h, --help     show this help\n"
    "  -V, --version  show the version\n"
    "\n"
    "Exit status: 0 shown or checked, 1 a file that cannot be read, is not a file\n"
    "of fehrest or breaks the check, 2 bad usage.\n";

// Turns the ProgramExit of a failed read into a message and false, so the caller decides whether
// to go on. bytes keeps its old content then, as the throw comes before the assignment.
bool Read(const std::string& path, std::string& bytes) {
    try {
        bytes = ReadWholeFile(path);
        return true;
    } catch (const ProgramExit& failure) {
        std::fprintf(stderr, "fehrest-dump: cannot read %s: %s\n", path.c_str(),
                     failure.message.c_str());
        return false;
    }
}

// "a/b" gives "a" and a bare name gives ".". A file in the root directory gives an empty string,
// which still works once "/" and a name are added.
std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Result files lie in TEMP below the index file's directory.
std::string IndexBeside(const std::string& path) {
    const std::string dir = DirectoryOf(path);
    // The file's own directory is tried before its parent. A candidate that exists but cannot be
    // read leaves a message, and the next one is tried.
    for (const std::string& candidate :
         {dir + "/" + kIndexFileName, dir + "/../" + kIndexFileName}) {
        std::string bytes;
        if (FileExists(candidate) && Read(candidate, bytes)) return bytes;
    }
    // Empty tells DumpResult to leave out the titles.
    return {};
}

bool DumpOne(const std::string& path, std::string& out) {
    std::string bytes;
    if (!Read(path, bytes)) return false;
    Defects defects;
    // Stays false for an unknown kind, which no dumper judges.
    bool ok = false;
    switch (KindOfFile(path, bytes)) {
        case FileKind::kIndex:
            ok = DumpIndex(bytes, out, &defects);
            break;
        case FileKind::kWordList:
            ok = DumpWordList(bytes, out, &defects);
            break;
        case FileKind::kWordTree:
            ok = DumpWordTree(bytes, out, &defects);
            break;
        case FileKind::kResult:
            ok = DumpResult(bytes, IndexBeside(path), out, &defects);
            break;
        case FileKind::kPrint:
            ok = DumpPrint(bytes, out, &defects);
            break;
        case FileKind::kUnknown:
            out += "error: not a file of fehrest by its name or its shape\n";
            defects.push_back("not a file of fehrest by its name or its shape");
            break;
    }
    // Printed before Dump writes the text of this file, so the defects come out ahead of it.
    for (const std::string& d : defects)
        std::fprintf(stderr, "fehrest-dump: %s: %s\n", path.c_str(), d.c_str());
    return ok;
}

int Dump(const std::vector<std::string>& paths) {
    int status = 0;
    for (const std::string& path : paths) {
        std::string out;
        if (paths.size() > 1) out = "== " + path + "\n";
        // One failure decides the status; later files that are fine do not reset it.
        if (!DumpOne(path, out)) status = kProblem;
        // Written even after a failure, since out holds the part that could be shown.
        std::fwrite(out.data(), 1, out.size(), stdout);
    }
    return status;
}

int Check(const std::string& dir) {
    // A build stopped between its renames may have left new files beside old.
    const bool switchInterrupted = FileExists(SwitchMarkerPath(dir));
    if (switchInterrupted)
        std::printf(
            "%s: the switch to newly built data files was interrupted; run fehrest-build "
            "into %s again to complete it\n",
            kSwitchMarkerName, dir.c_str());
    std::string index, tree, list;
    // Stops at the first file that cannot be read; Read has already said why.
    if (!Read(dir + "/" + kIndexFileName, index) || !Read(dir + "/" + kWordTreeFileName, tree) ||
        !Read(dir + "/" + kWordListFileName, list))
        return kProblem;
    const std::vector<std::string> violations = CheckDataFiles(index, tree, list);
    for (const std::string& v : violations) std::printf("%s\n", v.c_str());
    if (!violations.empty() || switchInterrupted) return kProblem;
    // The tree's header block is not counted, hence the 1 taken off.
    std::printf("ok: %zu index entries, %zu word records, %zu tree blocks\n",
                index.size() / kIndexRecordLength, list.size() / kWordRecordSize,
                tree.size() / kWordBlockSize - 1);
    return 0;
}

int Usage(const char* problem) {
    std::fprintf(stderr, "fehrest-dump: %s\n%s", problem, kUsage);
    return kBadUsage;
}

// Above any character value, so it cannot clash with a short option's letter in the switch.
enum LongOnly { kCheck = 256 };

// getopt_long needs the row of zeros to find the end of the table.
const option kOptions[] = {
    {"check", required_argument, nullptr, kCheck},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

int main(int argc, char** argv) {
    opterr = 0;  // the messages below name the option and show the usage
    const char* checkDir = nullptr;
    int c = 0;
    // The leading colon makes a missing argument come back as ':' instead of '?'. Only --check
    // takes one, so the message for that case can name it.
    while ((c = getopt_long(argc, argv, ":hV", kOptions, nullptr)) != -1) {
        switch (c) {
            case 'h':
                return std::fputs(kUsage, stdout), 0;
            case 'V':
                return std::printf("fehrest-dump %s\n", FEHREST_VERSION), 0;
            case kCheck:
                // Points into argv, so it needs no copy; when --check is repeated the last
                // directory counts.
                checkDir = optarg;
                break;
            case ':':
                return Usage("--check takes one DIR");
            default:
                // The joined string is a temporary that lives until Usage has returned, so the
                // pointer stays valid for the call.
                return Usage(("unknown option " + RefusedOption(argv)).c_str());
        }
    }
    // optind is final only after the loop has ended; what follows it are the file names.
    const std::vector<std::string> files(argv + optind, argv + argc);
    if (checkDir != nullptr)
        return files.empty() ? Check(checkDir) : Usage("--check takes one DIR");
    if (files.empty()) return Usage("no file given");
    return Dump(files);
}
