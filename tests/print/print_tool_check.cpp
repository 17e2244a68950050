// The helpers of the fehrest-print tests.
#include "print/print_tool_check.h"

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "console/keyboard.h"
#include "dump.h"

namespace fehrest::test {

namespace fs = std::filesystem;

// The variable goes first; without it the tools are looked for beside the running test program,
// which Linux names in /proc/self/exe.
std::string BinDir() {
    if (const char* dir = std::getenv("FEHREST_BIN_DIR")) return dir;
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

std::string SourceDir() {
    const char* dir = std::getenv("FEHREST_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

// Within single quotes the shell takes each character as it is, except a single quote, so s must
// not contain one.
std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

// The added 2>&1 applies to the last command of a list, and comes after any redirection the caller
// wrote: with "> file" the error messages go to that file too.
Ran Shell(const std::string& command) {
    Ran r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.output.append(buffer, n);
    const int raw = ::pclose(pipe);
    // A shell ended by a signal has no exit status and gives -1, which no test expects.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return r;
}

std::string Printer() {
    return Quoted(BinDir() + "/fehrest-print");
}

bool HavePoppler() {
    return Shell(
               "command -v pdftotext && command -v pdfinfo && command -v pdffonts && "
               "command -v pdftoppm")
               .status == 0;
}

// Builds the index, then runs the program on scripted keys: a search, a print to a file, and a
// second print after another trip through the menu. Any failure returns early with both jobs
// empty.
SampleJobs::SampleJobs() {
    const std::string build = Quoted(BinDir() + "/fehrest-build") + " " +
                              Quoted(SourceDir() + "/data/sample/index.tsv") + " " +
                              Quoted(dir.path());
    if (Shell(build).status != 0) return;
    fs::create_directory(dir.File("TEMP"));
    Run run;
    constexpr std::uint8_t kEsc = 27;
    SkipTitle(run.keys).Text("fhf ").Ext(kScanF3).NoKey(5000);
    run.keys.Key(kEsc).Text("]of]").NoKey(400);
    run.keys.Key(kEsc).Text("]kc]").NoKey(400).Ext(kScanAltX);
    if (run.In(dir.path()).status != 0) return;
    blackAndWhite = ReadFile(dir.File("TEMP/OUTPUT.1"));
    colour = ReadFile(dir.File("TEMP/OUTPUT.2"));
}

const SampleJobs& Sample() {
    // Made at the first call and kept for the whole process, so the build and the run happen once
    // however many tests ask.
    static const SampleJobs jobs;
    return jobs;
}

namespace {

// The Arabic-script letters of a UTF-8 text, in order.
std::u32string Letters(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // For beh, D8 A8: n is 2, the mask 0x1F leaves 0x18, and 0x18 << 6 with the low six bits
        // of A8, 0x28, gives U+0628.
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        // Blanks, frames, Latin text and digits such as U+06F1 drop out, so job and PDF are
        // compared by their letters alone.
        if ((c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3)) out.push_back(c);
        i += n;
    }
    return out;
}

struct Word {
    double xMax, yMin;
    std::string text;
};

}  // namespace

std::vector<std::u32string> JobLetters(const std::string& job) {
    std::string text;
    tools::DumpPrint(job, text);
    std::vector<std::u32string> pages;
    std::size_t from = 0;
    // Each page ends at its form feed mark, four characters long; text behind the last mark
    // belongs to no page and is dropped.
    for (std::size_t at; (at = text.find("{FF}", from)) != std::string::npos; from = at + 4)
        pages.push_back(Letters(text.substr(from, at - from)));
    return pages;
}

std::vector<std::u32string> PdfLetters(const std::string& pdf) {
    const Ran r = Shell("pdftotext -bbox " + Quoted(pdf) + " -");
    std::vector<std::u32string> pages;
    const std::regex word(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    std::size_t from = r.output.find("<page ");
    while (from != std::string::npos) {
        const std::size_t next = r.output.find("<page ", from + 1);
        // On the last page next is npos, and the piece runs to the end of the output.
        const std::string page = r.output.substr(from, next - from);
        std::vector<Word> words;
        for (std::sregex_iterator m(page.begin(), page.end(), word), end; m != end; ++m)
            words.push_back({std::stod((*m)[2]), std::stod((*m)[1]), (*m)[3]});
        // Pages are put together from the top down; the pattern's first group is yMin and its
        // second xMax.
        std::stable_sort(words.begin(), words.end(),
                         [](const Word& a, const Word& b) { return a.yMin < b.yMin; });
        // Words less than half a line apart in height stand on one line.
        std::u32string letters;
        // Heights are measured from the topmost word of the line: with 100, 103 and 106 the first
        // two share a line and the third starts a new one.
        for (std::size_t i = 0; i < words.size();) {
            std::size_t end = i;
            while (end < words.size() && words[end].yMin - words[i].yMin < 5) ++end;
            // Right to left, by the right edge, as the script is read.
            std::sort(words.begin() + i, words.begin() + end,
                      [](const Word& a, const Word& b) { return a.xMax > b.xMax; });
            for (std::size_t k = i; k < end; ++k) letters += Letters(words[k].text);
            i = end;
        }
        pages.push_back(letters);
        from = next;
    }
    return pages;
}

int PageCount(const std::string& pdf) {
    const Ran r = Shell("pdfinfo " + Quoted(pdf));
    std::smatch m;
    // With no page count in the output the result is -1, which can match no number of form feeds.
    return std::regex_search(r.output, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

int FormFeeds(const std::string& job) {
    return static_cast<int>(std::count(job.begin(), job.end(), '\x0C'));
}

}  // namespace fehrest::test
