// fehrest-print as a user runs it, checked with poppler's tools rather than
// with its own reading: the sample index's result window printed in black and
// white and in colour comes out with the job's pages, the words of every page
// in reading order, the type embedded and the colours as the printer type
// has them; damaged jobs give status 1 and leave nothing, other options their
// errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "print/print_tool_check.h"
#include "support/scenario.h"

namespace fehrest::test {
namespace {

namespace fs = std::filesystem;

// A skip or a failed ASSERT in SetUp keeps the test body from running, so the tests may take
// poppler and a filled Sample() for granted. The sample jobs are shared by all tests, while the
// work directory is new for each one.
class FehrestPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HavePoppler()) GTEST_SKIP() << "poppler-utils is not installed";
        // The colour job is the last thing the sample run reads in, and an early return there
        // leaves both jobs empty, so this one check also covers a failed build or run.
        ASSERT_FALSE(Sample().colour.empty()) << "the sample run printed nothing";
    }
    std::string Render(const std::string& job, const std::string& name,
                       const std::string& options = "") {
        WriteFile(work.File(name + ".job"), job);
        const std::string pdf = work.File(name + ".pdf");
        const Ran r = Shell(Printer() + " " + options + " " + Quoted(work.File(name + ".job")) +
                            " -o " + Quoted(pdf));
        // An EXPECT, since ASSERT needs a function that returns void. After a failure the path is
        // still returned and the caller's own checks fail on it.
        EXPECT_EQ(r.status, 0) << r.output;
        return pdf;
    }
    TempDir work;
};

TEST_F(FehrestPrint, EveryPageAndEveryWordOfTheSampleJobsInReadingOrder) {
    for (const std::string* job : {&Sample().blackAndWhite, &Sample().colour}) {
        const std::string pdf = Render(*job, "sample");
        const std::vector<std::u32string> want = JobLetters(*job);
        // With an empty list the loop below would compare nothing and pass. Two pages also put the
        // page order to the test.
        ASSERT_GE(want.size(), 2u);
        EXPECT_EQ(PageCount(pdf), FormFeeds(*job));
        const std::vector<std::u32string> got = PdfLetters(pdf);
        // This must stop the test, because the loop indexes got by the size of want.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t page = 0; page < want.size(); ++page)
            EXPECT_TRUE(got[page] == want[page]) << "page " << page + 1;
        // No paper option was given, so this is the default size: 210 mm / 25.4 * 72 = 595.276
        // points wide, 297 mm the same way 841.89 high.
        EXPECT_NE(Shell("pdfinfo " + Quoted(pdf)).output.find("595.276 x 841.89 pts (A4)"),
                  std::string::npos);
    }
}

TEST_F(FehrestPrint, TheTypeIsEmbedded) {
    // In the pattern below, the plus sign is the one that ends the tag a PDF puts before the name
    // of a subset font.
    const Ran fonts = Shell("pdffonts " + Quoted(Render(Sample().colour, "fonts")));
    // name, type, encoding, then emb, sub and uni: a regular and a bold Nazli.
    const std::regex embedded(R"(\+Nazli(-Bold)?\s+.*\s+yes\s+yes\s+yes\s)");
    int count = 0;
    for (std::sregex_iterator m(fonts.output.begin(), fonts.output.end(), embedded), end; m != end;
         ++m)
        ++count;
    EXPECT_GE(count, 2) << fonts.output;
    // A "no" in the emb, sub or uni column of any font fails here, also for a font that is not
    // Nazli.
    EXPECT_EQ(fonts.output.find(" no "), std::string::npos) << fonts.output;
}

// Counts the pixels of page 1 (rendered small) that are clearly coloured.
int ColouredPixels(const std::string& pdf, const std::string& work) {
    const std::string image = work + "/page";
    // With -singlefile the picture is named page.ppm, with no page number added. At 40 dots per
    // inch an A4 page comes to about 331 by 468 pixels.
    Shell("pdftoppm -r 40 -f 1 -l 1 -singlefile " + Quoted(pdf) + " " + Quoted(image));
    const std::string ppm = ReadFile(image + ".ppm");
    // P6, width, height, 255, one whitespace byte, then the pixels.
    std::size_t at = 0;
    // Each turn skips to the start of a header field and then to the blank behind it. For "P6\n331
    // 468\n255\n" at goes 2, 6, 10, 14, so the pixels start at 15, which is at + 1.
    for (int fields = 0; fields < 4; ++fields) {
        at = ppm.find_first_not_of(" \n", at);
        at = ppm.find_first_of(" \n", at);
    }
    int coloured = 0;
    for (std::size_t i = at + 1; i + 2 < ppm.size(); i += 3) {
        // Plain char may be signed, and a full channel of 0xFF would then count as -1.
        const int r = static_cast<unsigned char>(ppm[i]),
                  g = static_cast<unsigned char>(ppm[i + 1]),
                  b = static_cast<unsigned char>(ppm[i + 2]);
        // Greys from smoothed black type have equal channels and a spread of 0. A pixel of 200,
        // 40, 40 has a spread of 160 and counts; a spread of exactly 60 does not.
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
    // Letter is 8.5 by 11 inches, at 72 points to the inch 612 by 792.
    EXPECT_NE(Shell("pdfinfo " + Quoted(letter)).output.find("612 x 792 pts (letter)"),
              std::string::npos);
    EXPECT_EQ(PageCount(letter), FormFeeds(Sample().colour));

    WriteFile(work.File("in.job"), Sample().blackAndWhite);
    const std::string out = work.File("out.pdf");
    // Without -o the PDF goes to standard output. Shell puts 2>&1 behind the redirection, so error
    // messages land in out.pdf as well and not in piped.output.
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

// Each call has a directory of its own, so whatever lies beside the job afterwards was left by
// this one run.
void ExpectPdfOrNothing(const std::string& name, const std::string& job) {
    TempDir dir;
    WriteFile(dir.File("job"), job);
    const Ran r =
        Shell(Printer() + " " + Quoted(dir.File("job")) + " -o " + Quoted(dir.File("out.pdf")));
    // Both outcomes are allowed, since a damaged or random string of bytes can still happen to be
    // a whole job.
    if (r.status == 0) {
        EXPECT_EQ(ReadFile(dir.File("out.pdf")).substr(0, 5), "%PDF-") << name;
        EXPECT_EQ(PageCount(dir.File("out.pdf")), FormFeeds(job)) << name;
    } else {
        // A crash fails here too: it comes back as -1, or as 128 plus the signal number when the
        // shell reports it.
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
        // A missing corpus is passed over; the count of seeds after the loop catches the case that
        // too little was found.
        if (!fs::is_directory(corpus)) continue;
        for (const auto& e : fs::directory_iterator(corpus)) {
            // An empty seed is handed on as it is, because substr(1) of an empty string throws.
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
    // Changes the command letter behind the first ESC from byte 100 on, so the damage lies past
    // the seven set-up bytes.
    unknown[job.find('\x1B', 100) + 1] = 'Z';
    for (const std::string& damaged :
         {job.substr(0, 1), job.substr(0, 7), job.substr(0, job.size() / 2),
          job.substr(0, job.size() - 1), unknown, job + "\x1Br", job + "tail"})
        ExpectPdfOrNothing("the sample job, damaged", damaged);
}

TEST_F(FehrestPrint, ACutJobIsNamedByItsEndAndLeavesTheOldPdfInPlace) {
    const std::string& job = Sample().colour;
    // The offset in the message is the length of the cut job. This needs byte 5000 to fall in the
    // text of a page: a cut inside a command is reported at its ESC instead.
    WriteFile(work.File("cut.job"), job.substr(0, 5000));
    WriteFile(work.File("old.pdf"), "the last good one");
    const Ran r = Shell(Printer() + " " + Quoted(work.File("cut.job")) + " -o " +
                        Quoted(work.File("old.pdf")));
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.output.find("cut.job: not a whole print job: byte 5000: the job is cut off"),
              std::string::npos)
        << r.output;
    // The target may be touched only once the whole job has been found good.
    EXPECT_EQ(ReadFile(work.File("old.pdf")), "the last good one");
}

// Not a test of the fixture, so it runs without poppler and without the sample jobs.
TEST(FehrestPrintUsage, HelpVersionAndErrors) {
    TempDir dir;
    WriteFile(dir.File("job"), "\x0C");
    const std::string job = Quoted(dir.File("job"));
    // Status 2 stands for a wrong command line, 1 for a file that cannot be read or written. The
    // text may appear on either output stream.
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
        // The empty standard input keeps a run that falls back to reading it from waiting for
        // ever. Both streams end up in the file out, which is why it is added to r.output.
        const Ran r = Shell(Printer() + " " + c.args + " </dev/null >" + Quoted(dir.File("out")));
        const std::string said = r.output + ReadFile(dir.File("out"));
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << c.args << "\n" << said;
    }
}

}  // namespace
}  // namespace fehrest::test
