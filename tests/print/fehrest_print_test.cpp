// fehrest-print as a user runs it, checked with poppler's tools rather than
// with its own reading: the sample index's result window printed in black and
// white and in colour comes out with the job's pages, the words of every page
// in reading order, the type embedded and the colours as the printer type
// has them; damaged jobs give status 1 and leave nothing, other options their
// errors.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "console/keyboard.h"
#include "dump.h"
#include "support/scenario.h"

namespace fehrest::test {
namespace {

namespace fs = std::filesystem;

std::string BinDir() {
    if (const char* dir = std::getenv("FEHREST_BIN_DIR")) return dir;
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

std::string SourceDir() {
    const char* dir = std::getenv("FEHREST_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

std::string Quoted(const std::string& s) {
    return "'" + s + "'";
}

struct Ran {
    int status = -1;
    std::string output;
};

// A shell command's status and output (standard error joins it unless the
// command sends it elsewhere).
Ran Shell(const std::string& command) {
    Ran r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[8192];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        r.output.append(buffer, n);
    const int raw = ::pclose(pipe);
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

// The two print files of one run on the sample index: the result window of
// «باب» printed for the black-and-white printer, then for the colour one.
struct SampleJobs {
    SampleJobs() {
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
    TempDir dir;
    std::string blackAndWhite, colour;
};

const SampleJobs& Sample() {
    static const SampleJobs jobs;
    return jobs;
}

// The Arabic-script letters of a UTF-8 text, in order: what both readings
// must agree on, whatever each makes of blanks, digits and brackets.
std::u32string Letters(const std::string& utf8) {
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? lead : lead & (0x7F >> n);
        for (int k = 1; k < n && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        if ((c >= 0x0621 && c <= 0x064A) || (c >= 0x0671 && c <= 0x06D3)) out.push_back(c);
        i += n;
    }
    return out;
}

// Page by page, the letters of the job as fehrest-dump reads it back.
std::vector<std::u32string> JobLetters(const std::string& job) {
    std::string text;
    tools::DumpPrint(job, text);
    std::vector<std::u32string> pages;
    std::size_t from = 0;
    for (std::size_t at; (at = text.find("{FF}", from)) != std::string::npos; from = at + 4)
        pages.push_back(Letters(text.substr(from, at - from)));
    return pages;
}

struct Word {
    double xMax, yMin;
    std::string text;
};

// Page by page, the letters of the PDF as poppler finds its words: lines from
// the top, the words of a line from the right, as a Persian reader reads them.
std::vector<std::u32string> PdfLetters(const std::string& pdf) {
    const Ran r = Shell("pdftotext -bbox " + Quoted(pdf) + " -");
    std::vector<std::u32string> pages;
    const std::regex word(
        R"re(<word xMin="[\d.]+" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    std::size_t from = r.output.find("<page ");
    while (from != std::string::npos) {
        const std::size_t next = r.output.find("<page ", from + 1);
        const std::string page = r.output.substr(from, next - from);
        std::vector<Word> words;
        for (std::sregex_iterator m(page.begin(), page.end(), word), end; m != end; ++m)
            words.push_back({std::stod((*m)[2]), std::stod((*m)[1]), (*m)[3]});
        std::stable_sort(words.begin(), words.end(),
                         [](const Word& a, const Word& b) { return a.yMin < b.yMin; });
        // Words less than half a line apart in height stand on one line.
        std::u32string letters;
        for (std::size_t i = 0; i < words.size();) {
            std::size_t end = i;
            while (end < words.size() && words[end].yMin - words[i].yMin < 5) ++end;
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
    return std::regex_search(r.output, m, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(m[1]) : -1;
}

int FormFeeds(const std::string& job) {
    return static_cast<int>(std::count(job.begin(), job.end(), '\x0C'));
}

class FehrestPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
        ASSERT_FALSE(Sample().colour.empty()) << "the sample run printed nothing";
    }
    std::string Render(const std::string& job, const std::string& name,
                       const std::string& options = "") {
        WriteFile(work.File(name + ".job"), job);
        const std::string pdf = work.File(name + ".pdf");
        const Ran r = Shell(Printer() + " " + options + " " + Quoted(work.File(name + ".job")) +
                            " -o " + Quoted(pdf));
        EXPECT_EQ(r.status, 0) << r.output;
        return pdf;
    }
    TempDir work;
};

TEST_F(FehrestPrint, EveryPageAndEveryWordOfTheSampleJobsInReadingOrder) {
    for (const std::string* job : {&Sample().blackAndWhite, &Sample().colour}) {
        const std::string pdf = Render(*job, "sample");
        const std::vector<std::u32string> want = JobLetters(*job);
        ASSERT_GE(want.size(), 2u);
        EXPECT_EQ(PageCount(pdf), FormFeeds(*job));
        const std::vector<std::u32string> got = PdfLetters(pdf);
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t page = 0; page < want.size(); ++page)
            EXPECT_TRUE(got[page] == want[page]) << "page " << page + 1;
        EXPECT_NE(Shell("pdfinfo " + Quoted(pdf)).output.find("595.276 x 841.89 pts (A4)"),
                  std::string::npos);
    }
}

TEST_F(FehrestPrint, TheTypeIsEmbedded) {
    const Ran fonts = Shell("pdffonts " + Quoted(Render(Sample().colour, "fonts")));
    // name, type, encoding, then emb, sub and uni: a regular and a bold Nazli.
    const std::regex embedded(R"(\+Nazli(-Bold)?\s+.*\s+yes\s+yes\s+yes\s)");
    int count = 0;
    for (std::sregex_iterator m(fonts.output.begin(), fonts.output.end(), embedded), end; m != end;
         ++m)
        ++count;
    EXPECT_GE(count, 2) << fonts.output;
    EXPECT_EQ(fonts.output.find(" no "), std::string::npos) << fonts.output;
}

// Counts the pixels of page 1 (rendered small) that are clearly coloured.
int ColouredPixels(const std::string& pdf, const std::string& work) {
    const std::string image = work + "/page";
    Shell("pdftoppm -r 40 -f 1 -l 1 -singlefile " + Quoted(pdf) + " " + Quoted(image));
    const std::string ppm = ReadFile(image + ".ppm");
    // P6, width, height, 255, one whitespace byte, then the pixels.
    std::size_t at = 0;
    for (int fields = 0; fields < 4; ++fields) {
        at = ppm.find_first_not_of(" \n", at);
        at = ppm.find_first_of(" \n", at);
    }
    int coloured = 0;
    for (std::size_t i = at + 1; i + 2 < ppm.size(); i += 3) {
        const int r = static_cast<unsigned char>(ppm[i]),
                  g = static_cast<unsigned char>(ppm[i + 1]),
                  b = static_cast<unsigned char>(ppm[i + 2]);
        if (std::max({r, g, b}) - std::min({r, g, b}) > 60) ++coloured;
    }
    return coloured;
}

TEST_F(FehrestPrint, TheColourPrinterTypeInColourTheOtherInBlack) {
    EXPECT_GT(ColouredPixels(Render(Sample().colour, "colour"), work.path()), 100);
    EXPECT_EQ(ColouredPixels(Render(Sample().blackAndWhite, "black"), work.path()), 0);
}

TEST_F(FehrestPrint, LetterPaperStandardInputAndStandardOutput) {
    const std::string letter = Render(Sample().colour, "letter", "--paper letter");
    EXPECT_NE(Shell("pdfinfo " + Quoted(letter)).output.find("612 x 792 pts (letter)"),
              std::string::npos);
    EXPECT_EQ(PageCount(letter), FormFeeds(Sample().colour));

    WriteFile(work.File("in.job"), Sample().blackAndWhite);
    const std::string out = work.File("out.pdf");
    const Ran piped =
        Shell(Printer() + " - < " + Quoted(work.File("in.job")) + " > " + Quoted(out));
    EXPECT_EQ(piped.status, 0) << piped.output;
    EXPECT_EQ(ReadFile(out).substr(0, 5), "%PDF-");
    EXPECT_EQ(PageCount(out), FormFeeds(Sample().blackAndWhite));
}

// Leaves of the directory besides the job itself.
std::vector<std::string> Leftovers(const std::string& dir, const std::string& job) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename() != job) names.push_back(e.path().filename().string());
    return names;
}

void ExpectPdfOrNothing(const std::string& name, const std::string& job) {
    TempDir dir;
    WriteFile(dir.File("job"), job);
    const Ran r =
        Shell(Printer() + " " + Quoted(dir.File("job")) + " -o " + Quoted(dir.File("out.pdf")));
    if (r.status == 0) {
        EXPECT_EQ(ReadFile(dir.File("out.pdf")).substr(0, 5), "%PDF-") << name;
        EXPECT_EQ(PageCount(dir.File("out.pdf")), FormFeeds(job)) << name;
    } else {
        EXPECT_EQ(r.status, 1) << name << ": " << r.output;
        EXPECT_TRUE(std::regex_search(r.output, std::regex("byte [0-9]+"))) << name << r.output;
        EXPECT_TRUE(Leftovers(dir.path(), "job").empty()) << name;
    }
}

TEST_F(FehrestPrint, DamagedJobsGiveAPdfOrStatusOneAndNothing) {
    const std::string corpora[] = {SourceDir() + "/tests/fuzz/corpus/dump",
                                   SourceDir() + "/tests/fuzz/regressions/dump"};
    int seeds = 0;
    for (const std::string& corpus : corpora) {
        if (!fs::is_directory(corpus)) continue;
        for (const auto& e : fs::directory_iterator(corpus)) {
            const std::string bytes = ReadFile(e.path().string());
            // As the dump harness takes it (after the byte that picks a reader)
            // and as it stands.
            ExpectPdfOrNothing(e.path().string(), bytes.empty() ? bytes : bytes.substr(1));
            ExpectPdfOrNothing(e.path().string() + " whole", bytes);
            ++seeds;
        }
    }
    EXPECT_GT(seeds, 10);

    const std::string& job = Sample().colour;
    std::string unknown = job;
    unknown[job.find('\x1B', 100) + 1] = 'Z';
    for (const std::string& damaged :
         {job.substr(0, 1), job.substr(0, 7), job.substr(0, job.size() / 2),
          job.substr(0, job.size() - 1), unknown, job + "\x1Br", job + "tail"})
        ExpectPdfOrNothing("the sample job, damaged", damaged);
}

TEST_F(FehrestPrint, ACutJobIsNamedByItsEndAndLeavesTheOldPdfInPlace) {
    const std::string& job = Sample().colour;
    WriteFile(work.File("cut.job"), job.substr(0, 5000));
    WriteFile(work.File("old.pdf"), "the last good one");
    const Ran r = Shell(Printer() + " " + Quoted(work.File("cut.job")) + " -o " +
                        Quoted(work.File("old.pdf")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cut.job: not a whole print job: byte 5000: the job is cut off"),
              std::string::npos)
        << r.output;
    EXPECT_EQ(ReadFile(work.File("old.pdf")), "the last good one");
}

TEST(FehrestPrintUsage, HelpVersionAndErrors) {
    TempDir dir;
    WriteFile(dir.File("job"), "\x0C");
    const std::string job = Quoted(dir.File("job"));
    const struct {
        std::string args;
        int status;
        const char* says;
    } cases[] = {
        {"--help", 0, "Usage: fehrest-print [OPTION]... [JOB]"},
        {"-h", 0, "--paper=SIZE"},
        {"--version", 0, "fehrest-print 1."},
        {"-V", 0, "fehrest-print 1."},
        {"--paper a5 " + job, 2, "unknown paper size a5"},
        {"--frobnicate", 2, "unknown option --frobnicate"},
        {job + " -o", 2, "option -o needs an argument"},
        {job + " " + job, 2, "more than one job"},
        {"--send -o x.pdf " + job, 2, "do not go together"},
        {Quoted(dir.File("none")) + " -o x.pdf", 1, "cannot read"},
        {job + " -o " + Quoted(dir.File("no/such/dir/x.pdf")), 1, "cannot write beside"},
        {"-o x.pdf -- " + Quoted(dir.File("-none")), 1, "cannot read"},
    };
    for (const auto& c : cases) {
        const Ran r = Shell(Printer() + " " + c.args + " </dev/null >" + Quoted(dir.File("out")));
        const std::string said = r.output + ReadFile(dir.File("out"));
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.args << "\n" << said;
    }
}

}  // namespace
}  // namespace fehrest::test
