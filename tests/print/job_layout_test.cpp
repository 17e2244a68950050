// fehrest-print's reading of a job: where a damaged job goes wrong, the lines
// and looks of its pages, and how a printed line splits into fields that keep
// their columns and rules that run up to the text set into them.
#include <gtest/gtest.h>

#include <string>

#include "job_pages.h"
#include "line_layout.h"
#include "print_job.h"

namespace fehrest::tools {
namespace {

// Seven bytes long, so whatever a test appends starts at offset 7.
const std::string kSetUp = "\x1B\x32\x1B!\x01\r\n";

struct DamageCase {
    const char* name;
    std::string job;
    // For a bad byte or command this is where it starts, for a command its ESC; for a page without
    // its form feed it is the length of the job.
    std::size_t offset;
    const char* what;  // a piece of the message
};

TEST(CheckPrintJob, NamesTheFirstDamagedByte) {
    const DamageCase cases[] = {
        {"empty", "", 0, "empty"},
        {"cut inside a page", kSetUp + "\xB3 ab \xB3\r\n\x0C\xB3 cd", 20, "begun at byte 16"},
        {"no form feed at all", kSetUp + "\xB3", 8, "cut off inside the page begun at byte 0"},
        {"ESC at the end", kSetUp + "\x0C\x1B", 8, "cut off by the end"},
        {"colour without its argument", kSetUp + "\x1Br", 7, "cut off by the end"},
        {"unknown command", kSetUp + "ab\x1B@\x0C", 9, "unknown printer command ESC 0x40"},
        {"colour out of range", "\x1Br7\x0C", 0, "out of range"},
        {"style out of range", "\x1Bq\x04\x0C", 0, "out of range"},
        {"lone line feed", "ab\ncd\x0C", 2, "line feed without carriage return"},
        {"lone carriage return", "ab\r\x0C", 2, "carriage return without line feed"},
    };
    for (const DamageCase& c : cases) {
        const JobDamage d = CheckPrintJob(c.job);
        EXPECT_TRUE(d.found) << c.name;
        EXPECT_EQ(d.offset, c.offset) << c.name << ": " << d.what;
        EXPECT_NE(d.what.find(c.what), std::string::npos) << c.name << ": " << d.what;
    }
}

TEST(CheckPrintJob, TakesWholeJobsOfEitherPrinterType) {
    // The third job holds a zero byte, so its length of 12 is given; a plain literal would end at
    // the zero. The second ends in two form feeds: a page with nothing on it is whole too.
    for (const std::string& job :
         {kSetUp + "\x0C", kSetUp + "\x1Br0\xB3\x1Br6 ab \x1Br0\xB3\r\n\xC0\xD9\x0C\x0C",
          std::string("\x1Bq\x03title\x1Bq\x00\x0C", 12), std::string("\x1B!\x08 \x0C")})
        EXPECT_FALSE(CheckPrintJob(job).found) << CheckPrintJob(job).what;
}

std::string Bytes(const PrintedLine& line) {
    std::string s;
    for (const PrintedCell& c : line.cells) s.push_back(static_cast<char>(c.byte));
    return s;
}

TEST(NextPrintedPage, LinesEndAtCrLfAndPagesAtFormFeedWithTheLooksCarriedOn) {
    // The literals are cut after \x03 and \x08 because a hex escape takes in every hex digit that
    // follows: "\x08f" would be the single byte 0x8F.
    const std::string job = kSetUp + "\x1Br3" + "ab\r\n" + "\x1Bq\x03" + "cd\x1Bq" +
                            std::string(1, '\0') + "e\r\n\x0C" + "\x1B!\x08" + "f\x1Br0g\x0C";
    // The reader carries its place and the current look from call to call. The page object is used
    // again, so each call has to replace the lines of the page before.
    PageReader reader{JobReader{job}};
    PrintedPage page;
    ASSERT_TRUE(NextPrintedPage(reader, page));
    // The set-up line is a line feed of its own; the form feed after a line
    // end adds none.
    ASSERT_EQ(page.lines.size(), 3u);
    EXPECT_EQ(Bytes(page.lines[0]), "");
    EXPECT_EQ(Bytes(page.lines[1]), "ab");
    EXPECT_EQ(page.lines[1].cells[0].colour, 3);
    EXPECT_FALSE(page.lines[1].cells[0].bold);
    EXPECT_EQ(Bytes(page.lines[2]), "cde");
    EXPECT_TRUE(page.lines[2].cells[1].bold);
    EXPECT_FALSE(page.lines[2].cells[2].bold);
    // Ending the character style takes away the bold only; the colour set before "ab" still holds.
    EXPECT_EQ(page.lines[2].cells[2].colour, 3);

    ASSERT_TRUE(NextPrintedPage(reader, page));
    ASSERT_EQ(page.lines.size(), 1u);
    EXPECT_EQ(Bytes(page.lines[0]), "fg");
    EXPECT_TRUE(page.lines[0].cells[0].bold);  // emphasized by master select
    // Colour 3 was set on the first page and outlives the form feed. The command between f and g
    // changes g alone.
    EXPECT_EQ(page.lines[0].cells[0].colour, 3);
    EXPECT_EQ(page.lines[0].cells[1].colour, 0);
    EXPECT_FALSE(NextPrintedPage(reader, page));
}

PrintedLine LineOf(const std::string& bytes, std::uint8_t colour = 0, bool bold = false) {
    PrintedLine line;
    for (char c : bytes) line.cells.push_back({static_cast<std::uint8_t>(c), colour, bold});
    return line;
}

// «باب» in visual order: final beh, alef, initial beh.
const std::string kBab = "\x92\x91\x93";

TEST(LayOutLine, AnEntryIsOneFieldRightAlignedInsideTheFrame) {
    std::string line = "\xB3";
    // The columns: frame 0, blanks 1 to 10, the digit 11, a blank 12, the word 13 to 15, a blank
    // 16, frame 17. The field is therefore 11 to 15, and its room is all that lies between the
    // frames, 1 to 16.
    line += std::string(10, ' ') + "\x81 " + kBab + " \xB3";
    const LineLayout layout = LayOutLine(LineOf(line));
    ASSERT_EQ(layout.texts.size(), 1u);
    const TextField& f = layout.texts[0];
    EXPECT_EQ(f.text, "باب ۱");  // reading order, base letters
    EXPECT_EQ(f.first, 11);
    EXPECT_EQ(f.last, 15);
    EXPECT_EQ(f.anchor, Anchor::kRight);
    EXPECT_EQ(f.roomFirst, 1);
    EXPECT_EQ(f.roomLast, 16);
    EXPECT_FALSE(f.inRule);
    ASSERT_EQ(layout.boxes.size(), 2u);
    EXPECT_EQ(layout.boxes[1].column, 17);
    EXPECT_EQ(layout.boxes[1].arms.up, 1);
    EXPECT_EQ(layout.boxes[1].arms.down, 1);
    EXPECT_EQ(layout.boxes[1].arms.left, 0);
}

TEST(LayOutLine, TwoBlanksOrAChangeOfLookEndAField) {
    // The words stand in columns 0 to 2, 5 to 7 and 9 to 11, and x in 13. The single blank at 8
    // stays inside a field; the one at 12 would too, but x is made bold and so stands apart.
    PrintedLine line = LineOf(kBab + "  " + kBab + " " + kBab + " x");
    line.cells.back().bold = true;
    const LineLayout layout = LayOutLine(line);
    ASSERT_EQ(layout.texts.size(), 3u);
    EXPECT_EQ(layout.texts[0].text, "باب");
    EXPECT_EQ(layout.texts[1].text, "باب باب");
    EXPECT_EQ(layout.texts[1].first, 5);
    EXPECT_EQ(layout.texts[1].last, 11);
    EXPECT_EQ(layout.texts[2].text, "x");
    EXPECT_TRUE(layout.texts[2].bold);
}

TEST(LayOutLine, AFieldBetweenEvenGapsIsCentredAndOneInARuleSaysSo) {
    std::string centred = "\xB3";
    // Gaps of six and seven blanks differ by one and still count as even, since an odd remainder
    // cannot be split equally.
    centred += std::string(6, ' ') + kBab + std::string(7, ' ') + "\xB3";
    const LineLayout title = LayOutLine(LineOf(centred));
    ASSERT_EQ(title.texts.size(), 1u);
    EXPECT_EQ(title.texts[0].anchor, Anchor::kCentre);

    // The corner and two rules fill columns 0 to 2, the word 4 to 6, the rest 8 to 11. The room is
    // the word with its blank on each side, 3 to 7, and the boxes are the seven frame bytes.
    std::string rule = "\xC0\xC4\xC4 ";
    rule += kBab + " \xC4\xC4\xC4\xD9";
    const LineLayout footer = LayOutLine(LineOf(rule));
    ASSERT_EQ(footer.texts.size(), 1u);
    EXPECT_TRUE(footer.texts[0].inRule);
    EXPECT_EQ(footer.texts[0].roomFirst, 3);
    EXPECT_EQ(footer.texts[0].roomLast, 7);
    EXPECT_EQ(footer.boxes.size(), 7u);
}

TEST(ArmsOfByte, CornersTeesAndDoubleLines) {
    struct Case {
        std::uint8_t byte;
        // In the order up, down, left, right: 0 for no arm, 1 for a single line, 2 for a double
        // one. So 0xDA, with arms down and right, is a top left corner, and 0xD8 a single upright
        // crossed by a double rule.
        BoxArms arms;
    };
    const Case cases[] = {
        {0xDA, {0, 1, 0, 1}}, {0xBF, {0, 1, 1, 0}}, {0xC0, {1, 0, 0, 1}}, {0xD9, {1, 0, 1, 0}},
        {0xC3, {1, 1, 0, 1}}, {0xB4, {1, 1, 1, 0}}, {0xC4, {0, 0, 1, 1}}, {0xCD, {0, 0, 2, 2}},
        {0xC9, {0, 2, 0, 2}}, {0xD8, {1, 1, 2, 2}}, {0xB0, {0, 0, 0, 0}}, {0x41, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const BoxArms a = ArmsOfByte(c.byte);
        // The parentheses around each array keep the macro from taking the commas in the braces
        // for its own.
        EXPECT_EQ((std::array<int, 4>{a.up, a.down, a.left, a.right}),
                  (std::array<int, 4>{c.arms.up, c.arms.down, c.arms.left, c.arms.right}))
            << std::hex << int(c.byte);
    }
}

}  // namespace
}  // namespace fehrest::tools
