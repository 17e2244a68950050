// A result window to print: a working directory with an index file and a
// hand-made result file in TEMP, a run's state whose current window is that
// result, and the bytes of the pages as the ESC/P stream spells them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/headless_backend.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest::test {

// Enters a directory for the lifetime of the object.
class ChangeDir {
  public:
    explicit ChangeDir(const std::string& dir);
    ~ChangeDir();
    ChangeDir(const ChangeDir&) = delete;
    ChangeDir& operator=(const ChangeDir&) = delete;

  private:
    std::string previous_;
};

struct Hit {
    int record;    // 0-based record of the index file
    int kind = 1;  // 1 hit, 2 context
};

struct ResultWindow {
    std::string phrase;  // logical order, as typed
    int mainHits = 0, subHits = 0, partHits = 0;
    std::vector<Hit> entries;
};

// Every record of the index shown in a result window, in order.
ResultWindow WholeIndexWindow(int records, const std::string& phrase = "/ab");

struct PrintBench {
    PrintBench(const std::vector<Record>& index, const ResultWindow& window);

    // Prints the current window; the bytes of the print file it wrote.
    std::string PrintToFile();

    WorkDir work;
    ChangeDir inside;
    HeadlessBackend keys;
    std::unique_ptr<Program> p;
};

// Pieces of the expected stream, from the byte tables of the print format.
namespace page {
std::string Rule(char left, char right);             // corner or tee, 93 rules, CR LF
std::string Line(const std::string& content);        // B3, content, B3, CR LF
std::string TitleContent(const std::string& title);  // 24 blanks, styled title, 25 blanks
std::string EndFooter();                             // C0, end text, rules, D9, FF
std::string ContinuedFooter();
extern const std::string kSetUp;  // ESC 2, ESC ! 1, CR LF
}  // namespace page

// How an entry line shows a record's title: the last 93 of its 98 bytes (the
// test index writes titles right-aligned before one trailing blank).
std::string PrintedTitle(const std::string& text);

}  // namespace fehrest::test
