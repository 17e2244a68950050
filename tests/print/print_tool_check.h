// What the tests of fehrest-print share: running commands, the print files of
// a run on the sample index, and poppler's reading of a PDF set against the
// job's own words.
#pragma once

#include <string>
#include <vector>

#include "support/scenario.h"

namespace fehrest::test {

std::string BinDir();
std::string SourceDir();
std::string Quoted(const std::string& s);

struct Ran {
    int status = -1;
    std::string output;
};

// A shell command's status and output (standard error joins it unless the
// command sends it elsewhere).
Ran Shell(const std::string& command);

// The built fehrest-print, quoted for a shell.
std::string Printer();

bool HavePoppler();

// The two print files of one run on the sample index: the result window of
// «باب» printed for the black-and-white printer, then for the colour one.
struct SampleJobs {
    SampleJobs();
    TempDir dir;
    std::string blackAndWhite, colour;
};
const SampleJobs& Sample();

// Page by page, the Arabic-script letters of the job as fehrest-dump reads
// it back, and of a PDF as poppler finds its words (lines from the top, the
// words of a line from the right, as a Persian reader reads them): what both
// readings must agree on, whatever each makes of blanks, digits and brackets.
std::vector<std::u32string> JobLetters(const std::string& job);
std::vector<std::u32string> PdfLetters(const std::string& pdf);

int PageCount(const std::string& pdf);
int FormFeeds(const std::string& job);

}  // namespace fehrest::test
