// fehrest-print: a print job of fehrest as a PDF, or sent to the default
// printer through CUPS.
#include <fcntl.h>
#include <getopt.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "cups_send.h"
#include "pdf_pages.h"
#include "print_job.h"

namespace {

using namespace fehrest::tools;

// Reads one print job whole into memory, checks it, and then writes it as a PDF or hands it to
// CUPS. main parses the options into an Options, and nothing is read until their combinations have
// been accepted. The job then passes through ReadJob and CheckPrintJob before SendJob, WritePdfOut
// or WritePdfFile gets it, since RenderJobPdf takes only checked jobs. Problems end in Usage or
// Fail, whose return values become the exit status. Their messages go to standard error because
// standard output may be carrying the PDF.
constexpr int kFailed = 1;
constexpr int kBadUsage = 2;

const char kUsage[] =
    "Usage: fehrest-print [OPTION]... [JOB]\n"
    "\n"
    "Turns a print job of fehrest (TEMP/OUTPUT.N, or the same bytes on standard\n"
    "input when JOB is missing or -) into a PDF set in Persian type, or sends it\n"
    "to the default printer.\n"
    "\n"
    "  -o, --output=FILE  write the PDF to FILE; without it, to standard output\n"
    "                     when that is not a terminal\n"
    "      --paper=SIZE   a4 (the default) or letter\n"
    "      --send         submit the job to the default CUPS destination: a raw\n"
    "                     queue gets the job's own bytes, any other the PDF\n"

    "  -h, --help         show this help\n"
    "  -V, --version      show the version\n";

struct Options {
    std::string job = "-";
    // Empty means no -o was given, so an explicit empty FILE counts as none.
    std::string output;
    const Paper* paper = &kA4;
    bool send = false;
};

int Usage(const std::string& problem) {
    std::fprintf(stderr, "fehrest-print: %s\n%s", problem.c_str(), kUsage);
    return kBadUsage;
}

int Fail(const std::string& problem) {
    std::fprintf(stderr, "fehrest-print: %s\n", problem.c_str());
    return kFailed;
}

// Appends to bytes until read returns 0. A regular file of 100000 bytes typically arrives as
// 65536, then 34464, then 0. A read interrupted by a signal is retried; on any other error errno
// is left for the caller's message, and bytes keeps what had already arrived.
bool ReadAll(int fd, std::string& bytes) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

bool ReadJob(const std::string& name, std::string& bytes, std::string& why) {
    if (name == "-") {
        if (ReadAll(STDIN_FILENO, bytes)) return true;
        why = std::string("cannot read standard input: ") + std::strerror(errno);
        return false;
    }
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    const bool ok = fd >= 0 && ReadAll(fd, bytes);
    // The message is built before close, which may change errno. When open fails, ReadAll is
    // skipped and errno is still open's.
    if (!ok) why = "cannot read " + name + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return ok;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/a.pdf" the slash is at 0 and substr would give an empty string, so the root is named
    // outright.
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The PDF goes to a hidden name beside FILE and takes FILE's name only when
// it is complete, so no half PDF ever stands under it.
int WritePdfFile(const std::string& job, const Options& o) {
    // "out/a.pdf" becomes "out/.a.pdf.XXXXXX", and mkstemp overwrites the six X's in place.
    // Staying in the same directory keeps the later rename within one file system.
    std::string temp = DirectoryOf(o.output) + "/." + BaseOf(o.output) + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return Fail("cannot write beside " + o.output + ": " + std::strerror(errno));
    // umask can be read only by setting it, so it is set and put straight back. mkstemp creates
    // the file as 0600; with a mask of 022 the fchmod makes it 0644, as for an ordinarily created
    // file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    std::FILE* file = ::fdopen(fd, "wb");
    RenderOutcome outcome = RenderJobPdf(job, *o.paper, file);
    // fflush must come first, as fsync sees only what has left stdio's buffer. fclose also closes
    // fd, and runs even when rendering failed.
    const bool flushed = std::fflush(file) == 0 && ::fsync(fd) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!outcome.ok || !flushed || !closed) {
        ::unlink(temp.c_str());
        return Fail("cannot write " + o.output + ": " +
                    (outcome.ok ? std::strerror(errno) : outcome.error.c_str()));
    }
    if (::rename(temp.c_str(), o.output.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        return Fail("cannot write " + o.output + ": " + std::strerror(err));
    }
    return 0;
}

// Flushes explicitly, because a write error during the flush at exit would not reach the exit
// status. Unlike WritePdfFile, a failure here may leave part of the PDF already written.
int WritePdfOut(const std::string& job, const Options& o) {
    RenderOutcome outcome = RenderJobPdf(job, *o.paper, stdout);
    if (!outcome.ok || std::fflush(stdout) != 0)
        return Fail("cannot write the PDF to standard output: " +
                    (outcome.ok ? std::string(std::strerror(errno)) : outcome.error));
    return 0;
}

// Starts above any character code, so these values cannot collide with the short option letters in
// the same switch.
enum LongOnly { kPaperOption = 1000, kSendOption };

const option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"paper", required_argument, nullptr, kPaperOption},
    {"send", no_argument, nullptr, kSendOption},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps caches of its own until the process ends, and cannot be
// asked to free them while Pango's fonts still hold them.
extern "C" const char* __lsan_default_suppressions() {
    // LeakSanitizer ignores leaks whose stack trace matches this pattern.
    return "leak:libfontconfig.so\n";
}
#endif

int main(int argc, char** argv) {
    Options o;
    opterr = 0;
    // The leading colon makes a missing argument return ':' instead of '?', so it gets its own
    // message; opterr = 0 silences getopt's own.
    for (int c; (c = ::getopt_long(argc, argv, ":o:hV", kLongOptions, nullptr)) != -1;) {
        switch (c) {
            case 'o':
                o.output = optarg;
                break;
            case kPaperOption:
                o.paper = PaperNamed(optarg);
                if (o.paper == nullptr) return Usage(std::string("unknown paper size ") + optarg);
                break;
            case kSendOption:
                o.send = true;
                break;
            case 'h':
                std::fputs(kUsage, stdout);
                return 0;
            case 'V':
                std::printf("fehrest-print %s\n", FEHREST_VERSION);
                return 0;
            case ':':
                return Usage(std::string("option ") + argv[optind - 1] + " needs an argument");
            default:
                return Usage(std::string("unknown option ") + argv[optind - 1]);
        }
    }
    if (argc - optind > 1) return Usage("more than one job given");
    // By now optind is at the first operand, if there is one; otherwise job stays "-".
    if (optind < argc) o.job = argv[optind];
    if (o.send && !o.output.empty()) return Usage("--send and -o do not go together");
    if (!o.send && o.output.empty() && ::isatty(STDOUT_FILENO))
        return Usage("standard output is a terminal; give -o FILE for the PDF");

    std::string job, why;
    if (!ReadJob(o.job, job, why)) return Fail(why);
    const JobDamage damage = CheckPrintJob(job);
    if (damage.found)
        return Fail((o.job == "-" ? std::string("standard input") : o.job) +
                    ": not a whole print job: byte " + std::to_string(damage.offset) + ": " +
                    damage.what);
    // Only a warning: the job still goes ahead and the exit status is unaffected.
    if (!TypeInstalled())
        std::fprintf(stderr, "fehrest-print: the type %s is not installed; using a stand-in\n",
                     kTypeFamily);
    if (o.send) return SendJob(job, *o.paper) ? 0 : kFailed;
    return o.output.empty() ? WritePdfOut(job, o) : WritePdfFile(job, o);
}
