// Print jobs byte for byte: the set-up line, the page header, entry lines
// through the level filter, page breaks, colour codes, the cancel question and
// the numbering of print files.
#include "print/print_window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup.h"
#include "console/console.h"
#include "platform/fatal.h"
#include "print/print_bench.h"

namespace fehrest::test {
namespace {

using page::Line;
using page::Rule;

constexpr std::uint8_t kEsc = 27;

// Moves on by one byte after each match, so overlapping matches count too: "aa" is found twice in
// "aaa".
std::size_t Occurrences(const std::string& hay, const std::string& needle) {
    std::size_t n = 0;
    for (std::size_t at = hay.find(needle); at != std::string::npos; at = hay.find(needle, at + 1))
        ++n;
    return n;
}

// Titles count from 0 but the third field from 1, so the first record is "title 0" with 1.
// EntryLines relies on the same titles.
std::vector<Record> MainTitles(int n) {
    std::vector<Record> records;
    for (int i = 0; i < n; ++i) records.push_back({"title " + std::to_string(i), '*', i + 1, 0, 0});
    return records;
}

// The information line of a window with phrase "/ab", hits 1 main, 2 sub and
// 3 part titles, on page n (n < 10): piece A, then piece B ending in piece C.
std::string InformationContent(int pageNumber) {
    // The page number is a single byte, 0x80 plus the number, hence the limit of n < 10. Piece A
    // is 12 bytes here, and the return line pads it on the left to 15.
    const std::string a =
        " ( " + std::string(1, static_cast<char>(0x80 + pageNumber)) + " \xF9\x9F\xEA\xAC ) ";
    // This piece is 18 bytes, so 17 blanks before it fill its 35-byte field inside piece B. The
    // subtractions here are unsigned: a piece longer than its field would wrap round to a huge
    // count instead of giving no blanks.
    const std::string c = " ( ab/ : \xFD\xF8\x9B\x97\xA8\x9B ) ";
    const std::string b =
        " ( \x83:\x8F\xA5\x9B \x82:\xFC\xE4\xA4\xEA \x81:\xFC\xF3\xAC\x90 "
        "\xF6\xFE\xF8\x91\xF7\xE4 \xA2\x90\xA2\xE3\x97 ) " +
        std::string(35 - c.size(), ' ') + c;
    // Piece B comes to 73 bytes and gets 5 blanks on its left; 15 + 78 makes 93, the same width as
    // the rules spelled out in the colour test.
    return std::string(15 - a.size(), ' ') + a + std::string(78 - b.size(), ' ') + b;
}

std::string Header(int pageNumber) {
    return Rule('\xDA', '\xBF') + Line(page::TitleContent(kAppTitle.str())) +
           Line(InformationContent(pageNumber)) + Rule('\xC3', '\xB4');
}

// The three counts differ so that swapped ones would show, and they must stay equal to the digits
// written into InformationContent. Tests that compare against Header need this window, not a bare
// WholeIndexWindow.
ResultWindow CountedWindow(int records) {
    ResultWindow w = WholeIndexWindow(records);
    w.mainHits = 1;
    w.subHits = 2;
    w.partHits = 3;
    return w;
}

TEST(PrintJob, BlackAndWhitePagesByteForByte) {
    const std::vector<Record> index{
        {"main one", '*', 1, 0, 0}, {"a part line", '.', 1, 2, 3}, {"an address", '=', 1, 2, 3}};
    PrintBench bench(index, CountedWindow(3));
    const std::string expected = page::kSetUp + Header(1) + Line(PrintedTitle("main one")) +
                                 Line(PrintedTitle("a part line")) +
                                 Line(PrintedTitle("an address")) + page::EndFooter();
    EXPECT_EQ(bench.PrintToFile(), expected);
    EXPECT_EQ(bench.p->print.printFileCounter, 1);
}

// Spells the lines out instead of using Line and Rule, because colour codes fall between border
// and text. Borders are preceded by black, the header's text by violet and the part title by
// green. The main title gets black again although its border has just selected it, so a job that
// left out the repeated code would fail here.
TEST(PrintJob, ColourPrinterSelectsBlackVioletAndGreen) {
    const std::vector<Record> index{{"main one", '*', 1, 0, 0}, {"a part line", '.', 1, 2, 3}};
    PrintBench bench(index, CountedWindow(2));
    bench.p->print.printerType = "(COLOR)";
    const std::string k0 = "\x1Br0", k3 = "\x1Br3", k6 = "\x1Br6";
    const std::string rules(93, '\xC4');
    const std::string expected =
        page::kSetUp + k0 + "\xDA" + rules + "\xBF\r\n" + k0 + "\xB3" + k3 +
        page::TitleContent(kAppTitle.str()) + k0 + "\xB3\r\n" + k0 + "\xB3" + k3 +
        InformationContent(1) + k0 + "\xB3\r\n" + k0 + "\xC3" + rules + "\xB4\r\n" + k0 + "\xB3" +
        k0 + PrintedTitle("main one") + k0 + "\xB3\r\n" + k0 + "\xB3" + k6 +
        PrintedTitle("a part line") + k0 + "\xB3\r\n" + k0 + page::EndFooter();
    EXPECT_EQ(bench.PrintToFile(), expected);
}

TEST(PrintJob, BlackAndWhiteHasNoColourCommandButStylesAndSetUp) {
    // 70 entries need two pages, 56 on the first and 14 on the second, which is where the 2 title
    // lines below come from.
    PrintBench bench(MainTitles(70), WholeIndexWindow(70));
    const std::string job = bench.PrintToFile();
    EXPECT_EQ(Occurrences(job, "\x1Br"), 0u);
    EXPECT_EQ(Occurrences(job, "\x1Bq\x03"), 2u);  // one title line per page
    EXPECT_EQ(job.substr(0, 7), page::kSetUp);
}

TEST(PrintJob, AllEntriesHiddenGivesSetUpHeaderAndFooter) {
    PrintBench bench(MainTitles(5), CountedWindow(5));
    // The set has no '*', the level of all five records, so nothing passes the filter, yet page 1
    // still gets its header and closing footer.
    bench.p->levels.levelSet = "./----";
    EXPECT_EQ(bench.PrintToFile(), page::kSetUp + Header(1) + page::EndFooter());
}

// The range is half open, as in EntryLines(56, 57), which is the single line "title 56".
std::string EntryLines(int from, int to) {
    std::string lines;
    for (int i = from; i < to; ++i) lines += Line(PrintedTitle("title " + std::to_string(i)));
    return lines;
}

// The exact fit: a full first page closes with the end footer, and no empty second page follows.
// The next test adds one entry to pin the other side of the limit.
TEST(PrintJob, FiftySixEntriesFillTheFirstPage) {
    PrintBench bench(MainTitles(56), CountedWindow(56));
    EXPECT_EQ(bench.PrintToFile(),
              page::kSetUp + Header(1) + EntryLines(0, 56) + page::EndFooter());
}

TEST(PrintJob, TheFiftySeventhEntryOpensPageTwo) {
    PrintBench bench(MainTitles(57), CountedWindow(57));
    EXPECT_EQ(bench.PrintToFile(), page::kSetUp + Header(1) + EntryLines(0, 56) +
                                       page::ContinuedFooter() + Header(2) + EntryLines(56, 57) +
                                       page::EndFooter());
}

// 113 visible entries are 56 + 57, so both pages are exactly full. If hidden records took up room,
// page one would break after 28 titles; if page two held only 56, a third page would open.
TEST(PrintJob, LaterPagesHoldFiftySevenEntriesAndHiddenOnesDoNotCount) {
    // Every other record is an address line switched off: 113 visible of 226.
    std::vector<Record> index;
    ResultWindow window = CountedWindow(0);
    for (int i = 0; i < 113; ++i) {
        index.push_back({"title " + std::to_string(i), '*', i + 1, 0, 0});
        index.push_back({"hidden", '=', i + 1, 0, 0});
    }
    // The window was made with no entries, for its hit counts alone; it now takes entries for all
    // 226 records, hidden ones included, so that the filter has to drop them during printing.
    window.entries = WholeIndexWindow(226).entries;
    PrintBench bench(index, window);
    // Leaves '=' out of the set, which hides the address lines while the '*' titles stay.
    bench.p->levels.extraSet = " -";
    EXPECT_EQ(bench.PrintToFile(), page::kSetUp + Header(1) + EntryLines(0, 56) +
                                       page::ContinuedFooter() + Header(2) + EntryLines(56, 113) +
                                       page::EndFooter());
}

TEST(PrintJob, LongPhraseKeepsTheLastThirtyFiveBytesOfPieceC) {
    ResultWindow window = CountedWindow(1);
    window.phrase = "/abcdefghijklmnopqrstuvwxy";  // shown as 25 letters and "/"
    // Piece C, " ( " + 26 + 12 bytes, loses its opening and then "abc".
    PrintBench bench(MainTitles(1), window);
    // Piece C is 41 bytes against a field of 35, so 6 go from its front: the 3 of " ( " and then
    // "abc".
    const std::string job = bench.PrintToFile();
    const std::string piece = "defghijklmnopqrstuvwxy/ : \xFD\xF8\x9B\x97\xA8\x9B ) ";
    ASSERT_EQ(piece.size(), 35u);
    // Taking in the right border, the line end and the corner of the rule below proves that the
    // piece closes the information line, not merely that it occurs somewhere.
    const std::string infoLineEnd = piece + "\xB3\r\n\xC3";
    EXPECT_NE(job.find(infoLineEnd), std::string::npos);
    EXPECT_EQ(job.find("abc"), std::string::npos);
}

// The bytes A4 91 93 must come out as 93 91 A4. The brackets and colon around them in the search
// tie the match to piece C.
TEST(PrintJob, PhraseInLogicalOrderIsPrintedReversed) {
    ResultWindow window = CountedWindow(1);
    window.phrase = "\xA4\x91\x93";  // three letters as typed
    PrintBench bench(MainTitles(1), window);
    EXPECT_NE(bench.PrintToFile().find(" ( \x93\x91\xA4 : "), std::string::npos);
}

struct CancelCase {
    const char* name;
    // At least 1, since the script below asks for linesBefore - 1 polls without a key.
    int linesBefore;     // entry lines printed before Esc is seen
    std::string answer;  // "f", "F", "x", "ext" (an extended key)
    int printed;
};

TEST(PrintJob, EscapeAsksAndOnlyFOrCapitalFCancels) {
    const CancelCase cases[] = {
        {"f cancels after the line it followed", 5, "f", 5},
        {"F cancels too", 1, "F", 1},
        {"another letter resumes", 5, "x", 20},
        {"an extended key resumes", 5, "ext", 20},
    };
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        PrintBench bench(MainTitles(20), CountedWindow(20));
        // Gives the console a known image to compare with after the question has been drawn and
        // removed.
        ClearScreen(bench.p->console);
        const ScreenSnapshot before = bench.p->console.cells;
        // The keyboard is polled after an entry line. For 5 lines, four polls find nothing and the
        // fifth meets Esc; for 1 line, the very first poll does.
        bench.keys.NoKey(c.linesBefore - 1).Key(kEsc).NoKey();
        if (c.answer == "ext")
            bench.keys.Ext(65);
        else
            bench.keys.Key(static_cast<std::uint8_t>(c.answer[0]));
        // A cancelled job still ends with the ordinary end footer, so the file holds a closed
        // page: with "f" after 5 lines, titles 0 to 4 and then the footer.
        EXPECT_EQ(bench.PrintToFile(),
                  page::kSetUp + Header(1) + EntryLines(0, c.printed) + page::EndFooter());
        EXPECT_EQ(bench.p->console.cells, before);  // the question's screen is put back
        EXPECT_EQ(bench.keys.bells, 1);
    }
}

// An "f" cancels only as an answer to the question; typed while lines are printing it has no
// effect.
TEST(PrintJob, KeysOtherThanEscapeAreDropped) {
    PrintBench bench(MainTitles(10), CountedWindow(10));
    bench.keys.Text("fq").Ext(65);
    EXPECT_EQ(bench.PrintToFile(),
              page::kSetUp + Header(1) + EntryLines(0, 10) + page::EndFooter());
    // The keys were read and thrown away during the job, so none is left to act as a command
    // afterwards.
    EXPECT_TRUE(bench.keys.script.empty());
    EXPECT_EQ(bench.keys.bells, 0);
}

TEST(PrintFiles, NumberedFromOneWithinARun) {
    PrintBench bench(MainTitles(2), CountedWindow(2));
    const std::string first = bench.PrintToFile();
    const std::string second = bench.PrintToFile();
    // Equal bytes also mean that page numbers start again at 1 for the second job.
    EXPECT_EQ(first, second);
    EXPECT_EQ(ReadFile(bench.work.File("TEMP/OUTPUT.1")), first);
    EXPECT_EQ(ReadFile(bench.work.File("TEMP/OUTPUT.2")), first);
    EXPECT_EQ(bench.p->print.printFileCounter, 2);
}

TEST(PrintFiles, ANewRunNeverOverwritesAnEarlierPrint) {
    PrintBench bench(MainTitles(2), CountedWindow(2));
    WriteFile(bench.work.File("TEMP/OUTPUT.1"), "earlier one");
    WriteFile(bench.work.File("TEMP/OUTPUT.2"), "earlier two");
    bench.PrintToFile();
    // Numbers 1 and 2 are taken by files already there, so the counter passes over them and stops
    // at 3, the number of the file written.
    EXPECT_EQ(bench.p->print.printFileCounter, 3);
    EXPECT_EQ(ReadFile(bench.work.File("TEMP/OUTPUT.1")), "earlier one");
    EXPECT_EQ(ReadFile(bench.work.File("TEMP/OUTPUT.2")), "earlier two");
    EXPECT_EQ(ReadFile(bench.work.File("TEMP/OUTPUT.3")).substr(0, 7), page::kSetUp);
}

TEST(PrintFiles, WithoutTempTheRunEndsWithErrorThree) {
    PrintBench bench(MainTitles(2), CountedWindow(2));
    std::filesystem::rename(bench.work.File("TEMP"), bench.work.File("TMP2"));
    try {
        PrintCurrentWindow(*bench.p);
        // Without this a print that returned normally would let the test pass with neither
        // expectation checked.
        FAIL() << "printing without TEMP went on";
    } catch (const ProgramExit& e) {
        EXPECT_EQ(e.status, 3);
        EXPECT_EQ(e.message, "Runtime error 3 at TEMP/OUTPUT.1");
    }
}

}  // namespace
}  // namespace fehrest::test
