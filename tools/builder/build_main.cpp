// fehrest-build: turns a UTF-8 index source into the three data files, or
// writes a synthetic source for scale tests.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builder.h"
#include "platform/fatal.h"
#include "whole_file.h"

namespace {

using namespace fehrest;
using namespace fehrest::tools;

constexpr int kBadSource = 1;
constexpr int kBadUsage = 2;

const char kUsage[] =
    "Usage: fehrest-build SOURCE.tsv OUTDIR [--fanout N]\n"
    "       fehrest-build --synthetic ENTRIES [--seed N] FILE.tsv\n"
    "\n"
    "Builds the index file MELQ01.qdn and the word index files melq02.qdn and\n"
    "MELQ03.qdn in OUTDIR from a tab-separated UTF-8 source whose header row is\n"
    "'level main sub part text'. The three files replace the old ones only when\n"
    "all three are complete.\n"
    "\n"
    "  --fanout N          at most N entries (2-24, default 24) in a word tree block\n"
    "  --synthetic ENTRIES write a synthetic source of ENTRIES entries (1-99999)\n"
    "  --seed N            seed of the synthetic source (default 1)\n"
    "  --help              show this help\n"
    "  --version           show the version\n";

struct Options {
    std::vector<std::string> paths;
    int fanout = kDefaultFanout;
    int synthetic = 0;
    unsigned seed = 1;
};

bool ParseInt(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && value >= low && value <= high;
}

int Usage(const std::string& problem) {
    std::fprintf(stderr, "fehrest-build: %s\n%s", problem.c_str(), kUsage);
    return kBadUsage;
}

// Returns -1 to go on, otherwise the exit status.
int ParseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long value = 0;
        const bool hasValue = i + 1 < argc;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::printf("fehrest-build %s\n", FEHREST_VERSION);
            return 0;
        } else if (arg == "--fanout") {
            if (!hasValue || !ParseInt(argv[++i], kMinFanout, kMaxFanout, value))
                return Usage("--fanout takes a number from 2 to 24");
            o.fanout = static_cast<int>(value);
        } else if (arg == "--synthetic") {
            if (!hasValue || !ParseInt(argv[++i], 1, kMaxEntries, value))
                return Usage("--synthetic takes a number of entries from 1 to 99999");
            o.synthetic = static_cast<int>(value);
        } else if (arg == "--seed") {
            if (!hasValue || !ParseInt(argv[++i], 0, 0x7FFFFFFF, value))
                return Usage("--seed takes a number");
            o.seed = static_cast<unsigned>(value);
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option " + arg);
        } else {
            o.paths.push_back(arg);
        }
    }
    const std::size_t wanted = o.synthetic > 0 ? 1 : 2;
    if (o.paths.size() != wanted)
        return Usage(o.synthetic > 0 ? "--synthetic writes one FILE.tsv"
                                     : "expected SOURCE.tsv and OUTDIR");
    return -1;
}

// A switch of the data files that an earlier build left part-way is finished
// before anything else, whatever becomes of this build.
bool FinishEarlierSwitch(const std::string& outDir) {
    bool completed = false;
    std::string error;
    if (!CompleteInterruptedSwitch(outDir, completed, error)) {
        std::fprintf(stderr, "fehrest-build: %s\n", error.c_str());
        return false;
    }
    if (completed)
        std::fprintf(stderr,
                     "fehrest-build: completed the switch of the data files in %s that an "
                     "earlier build left unfinished\n",
                     outDir.c_str());
    return true;
}

int Build(const Options& o) {
    const std::string& source = o.paths[0];
    if (!FinishEarlierSwitch(o.paths[1])) return kBadSource;
    std::string text;
    try {
        text = ReadWholeFile(source);
    } catch (const ProgramExit& failure) {
        std::fprintf(stderr, "fehrest-build: cannot read %s: %s\n", source.c_str(),
                     failure.message.c_str());
        return kBadSource;
    }
    BuildOutput out;
    BuildError err;
    if (!BuildFromSource(text, o.fanout, out, err)) {
        std::string where = source;
        if (err.line > 0) where += ":" + std::to_string(err.line);
        if (err.column > 0) where += ":" + std::to_string(err.column);
        std::fprintf(stderr, "%s: %s\n", where.c_str(), err.message.c_str());
        return kBadSource;
    }
    std::string error;
    // OUTDIR is made when missing (its parent must exist), as the manual's examples expect.
    if (::mkdir(o.paths[1].c_str(), 0777) != 0 && errno != EEXIST) {
        std::fprintf(stderr, "fehrest-build: cannot make %s: %s\n", o.paths[1].c_str(),
                     std::strerror(errno));
        return kBadSource;
    }
    if (!WriteDataFiles(out, o.paths[1], error)) {
        std::fprintf(stderr, "fehrest-build: cannot write into %s: %s\n", o.paths[1].c_str(),
                     error.c_str());
        return kBadSource;
    }
    return 0;
}

int WriteSynthetic(const Options& o) {
    try {
        WriteWholeFile(o.paths[0], SyntheticIndexSource(o.synthetic, o.seed));
    } catch (const ProgramExit& failure) {
        std::fprintf(stderr, "fehrest-build: cannot write %s: %s\n", o.paths[0].c_str(),
                     failure.message.c_str());
        return kBadSource;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (int status = ParseOptions(argc, argv, options); status >= 0) return status;
    return options.synthetic > 0 ? WriteSynthetic(options) : Build(options);
}
