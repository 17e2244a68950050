// fehrest: the index browser. Takes no arguments but --help and --version;
// reads its data files from the current directory. The run owns the terminal:
// whatever way it ends (normal end, fatal error, break), the terminal is put
// back before anything is written to it, and the exit status is the run's.
#include <getopt.h>

#include <cstdio>
#include <memory>
#include <new>

#include "app/run.h"
#include "platform/fatal.h"
#include "platform/terminal_backend.h"
#include "platform/user_cache.h"
#include "records/program.h"

namespace {

// Bad arguments have a status of their own (sysexits' EX_USAGE), apart from
// every DOS error code a run can end with.
constexpr int kBadArguments = 64;

const char kHelp[] =
    "Usage: fehrest [--help | --version]\n"
    "\n"
    "Browses the topical index of a Persian book in an 80x25 terminal window.\n"
    "Run it in the folder that holds the index MELQ01.qdn and the word index\n"
    "melq02.qdn and MELQ03.qdn (fehrest-build makes them), with a TEMP/\n"
    "sub-folder for result and print files. fehrest-sample opens the sample\n"
    "index that comes with it.\n"
    "\n"
    "Keys:\n"
    "  Up Down PgUp PgDn Home   move through the window\n"
    "  Left Right               scroll sub and part titles sideways\n"
    "  letters, digits          type Persian with Latin keys (or a Persian layout)\n"
    "  Space, Backspace         end the word, remove a letter\n"
    "  Enter                    jump to the next entry holding the word\n"
    "  F3                       collect every entry holding it into a result window\n"
    "  F6, Shift-F6             next and previous window\n"
    "  F7, F10                  print the result window, close it\n"
    "  Esc, Alt-X               the menu, quit\n"
    "\n"
    "Files:\n"
    "  MELQ01.qdn melq02.qdn MELQ03.qdn   read from the current folder\n"
    "  TEMP/SrchN.QD$                     the result file of a result window\n"
    "  TEMP/OUTPUT.N                      a print-to-file job\n"
    "  $XDG_CACHE_HOME/fehrest/           the index's level totals (~/.cache/fehrest/)\n"
    "\n"
    "  -h, --help     show this help\n"
    "  -V, --version  show the version\n"
    "\n"
    "See fehrest(1) for the exit statuses and the environment.\n";

const option kOptions[] = {
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// Returns -1 to run, otherwise the exit status.
int ParseArguments(int argc, char** argv) {
    opterr = 0;
    int c = 0;
    while ((c = getopt_long(argc, argv, "hV", kOptions, nullptr)) != -1) {
        if (c == 'h') return std::fputs(kHelp, stdout), 0;
        if (c == 'V') return std::printf("fehrest %s\n", FEHREST_VERSION), 0;
        break;
    }
    if (c == -1 && optind == argc) return -1;
    std::fputs(
        "fehrest takes no arguments but --help and --version; run it in the folder that holds "
        "the index files.\n",
        stderr);
    return kBadArguments;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace fehrest;
    if (int status = ParseArguments(argc, argv); status >= 0) return status;
    std::unique_ptr<Program> program;
    try {
        program = std::make_unique<Program>();
        OpenDataFiles(*program);
    } catch (const ProgramExit& e) {
        std::fprintf(stderr, "%s\n", e.message.c_str());
        return e.status;
    } catch (const std::bad_alloc&) {
        std::fputs("Runtime error 203 at allocating memory\n", stderr);
        return kOutOfMemory;
    }
    return RunOnTerminal([&program](Backend& terminal) {
        program->console.backend = &terminal;
        program->browser.levelTotalsCache = UserCacheDirectory();
        return RunFehrest(*program);
    });
}
