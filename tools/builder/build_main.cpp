// fehrest-build: turns a UTF-8 index source into the three data files, or
// writes a synthetic source for scale tests.
#include <getopt.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "builder.h"
#include "platform/fatal.h"
#include "tool_options.h"
#include "whole_file.h"

namespace {

using namespace fehrest;
using namespace fehrest::tools;

constexpr int kBadSource = 1;
constexpr int kBadUsage = 2;

const char kUsage[] =
    "Usage: fehrest-build [--fanout N] SOURCE.tsv OUTDIR\n"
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
    "  -h, --help          show this help\n"
    "  -V, --version       show the version\n"
    "\n"
    "Exit status: 0 built, 1 a bad source or a file that cannot be read or\n"
    "written, 2 bad usage.\n";

// synthetic also selects the mode: 0 means a build, with the source and the output directory in
// paths; above 0 means paths holds the one file to write.
struct Options {
    std::vector<std::string> paths;
    int fanout = kDefaultFanout;
    int synthetic = 0;
    unsigned seed = 1;
};

// Accepts text only when the whole of it is a number in range: end == text catches an empty
// argument, *end catches a tail as in "12x". errno is cleared first because strtol sets it on
// overflow but never resets it. value is overwritten even when the result is false.
bool ParseInt(const char* text, long low, long high, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && errno == 0 && value >= low && value <= high;
}

// Hands back the exit status, so that a caller can report and leave in one return statement.
int Usage(const std::string& problem) {
    std::fprintf(stderr, "fehrest-build: %s\n%s", problem.c_str(), kUsage);
    return kBadUsage;
}

// Starting at 256 keeps these values clear of every character getopt_long can return, such as 'h',
// 'V', ':' and '?'.
enum LongOnly { kFanout = 256, kSynthetic, kSeed };

const option kOptions[] = {
    {"fanout", required_argument, nullptr, kFanout},
    {"synthetic", required_argument, nullptr, kSynthetic},
    {"seed", required_argument, nullptr, kSeed},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Takes the option's value from the table, not its text. The default stands for --seed, the only
// other option with an argument.
std::string ValueWanted(int option) {
    switch (option) {
        case kFanout:
            return "--fanout takes a number from 2 to 24";
        case kSynthetic:
            return "--synthetic takes a number of entries from 1 to 99999";
        default:
            return "--seed takes a number";
    }
}

// Returns -1 to go on, otherwise the exit status.
int ParseOptions(int argc, char** argv, Options& o) {
    opterr = 0;  // the messages below name the option and show the usage
    int c = 0;
    // The leading colon in the short option string makes a missing argument come back as ':'
    // instead of '?', which lets it have its own message.
    while ((c = getopt_long(argc, argv, ":hV", kOptions, nullptr)) != -1) {
        long value = 0;
        switch (c) {
            // Help and version end the parsing at once with status 0, so later arguments are not
            // looked at, while a bad option before them has already been refused.
            case 'h':
                std::fputs(kUsage, stdout);
                return 0;
            case 'V':
                std::printf("fehrest-build %s\n", FEHREST_VERSION);
                return 0;
            case kFanout:
                if (!ParseInt(optarg, kMinFanout, kMaxFanout, value)) return Usage(ValueWanted(c));
                o.fanout = static_cast<int>(value);
                break;
            case kSynthetic:
                if (!ParseInt(optarg, 1, kMaxEntries, value)) return Usage(ValueWanted(c));
                o.synthetic = static_cast<int>(value);
                break;
            case kSeed:
                // The upper bound fits a long even where that has 32 bits.
                if (!ParseInt(optarg, 0, 0x7FFFFFFF, value)) return Usage(ValueWanted(c));
                o.seed = static_cast<unsigned>(value);
                break;
            case ':':
                // Here c is only ':', and optopt holds the value of the option that lacks its
                // argument: "--fanout" at the end of the line gives kFanout and so the fanout
                // message.
                return Usage(ValueWanted(optopt));
            default:
                return Usage("unknown option " + RefusedOption(argv));
        }
    }
    // getopt_long by default moves the operands behind the options, so the rest from optind on is
    // the paths, even when an option was typed after them.
    o.paths.assign(argv + optind, argv + argc);
    // Counted only after all options are read, since --synthetic may stand anywhere. Its argument
    // is at least 1, so 0 can only mean that it was not given.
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
    // A notice, not a failure: the build goes on afterwards.
    if (completed)
        std::fprintf(stderr,
                     "fehrest-build: completed the switch of the data files in %s that an "
                     "earlier build left unfinished\n",
                     outDir.c_str());
    return true;
}

// The source is read and built entirely in memory before OUTDIR is made or written, so a bad
// source leaves the data files as they were, apart from an earlier switch being completed.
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

// Leaves the data files and any pending switch alone, as it has no output directory. A failed
// write arrives as ProgramExit and is turned into an exit status here.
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
    // Zero must end the program too, as it is the status after help or version; only -1 lets the
    // work start.
    if (int status = ParseOptions(argc, argv, options); status >= 0) return status;
    return options.synthetic > 0 ? WriteSynthetic(options) : Build(options);
}
