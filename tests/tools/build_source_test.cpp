// Reading sources: the normalisation of look-alike letters, digits and marks,
// the faults a source can have (each named by line and column), the entry
// limit, and writing the files so that a failure leaves no mixed set.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "format/file_format.h"
#include "normalise.h"
#include "platform/file_io.h"
#include "tools_fixture.h"

namespace fehrest::tools::test {
namespace {

// Every mapping of the source's characters, as README lists them: each text
// as a Persian keyboard or editor may write it builds the same index entry
// and words as its plain form.
TEST(BuildSource, PersianAsItIsTypedBuildsAsItsPlainForm) {
    struct Case {
        const char* what;
        std::u32string written, plain;
    } cases[] = {
        {"Arabic yeh", U"علي", U"علی"},
        {"alef maksura", U"موسى", U"موسی"},
        {"Arabic kaf", U"كتاب", U"کتاب"},
        {"teh marbuta", U"رحمة", U"رحمه"},
        {"harakat dropped", U"كِتابٌ", U"کتاب"},
        {"superscript alef dropped", U"رحمٰن", U"رحمن"},
        {"ASCII digits", U"123", U"۱۲۳"},
        {"Arabic-Indic digits", U"١٢٣", U"۱۲۳"},
        {"alef and madda composed", U"\u0627\u0653ب", U"آب"},
        {"alef, fatha and madda composed", U"\u0627\u064E\u0653ب", U"آب"},
        {"heh with hamza above (U+06C0)", U"خان\u06C0 ما", U"خانه ما"},
        {"heh and hamza above", U"خان\u0647\u0654 ما", U"خانه ما"},
        {"ae and hamza above (NFC U+06C0)", U"خان\u06D5\u0654 ما", U"خانه ما"},
        {"Farsi yeh and hamza above", U"\u0645\u0633\u06CC\u0654\u0644\u0647", U"مسئله"},
        {"Arabic yeh and hamza above", U"\u0645\u0633\u064A\u0654\u0644\u0647", U"مسئله"},
        {"RLM, LRM and ALM dropped", U"\u200Fباب\u200E \u061Cگل", U"باب گل"},
        {"ZWJ dropped", U"ب\u200Dاب", U"باب"},
        {"a run of ZWNJ as one", U"می\u200C\u200C\u200Cرود", U"می\u200Cرود"},
        {"Arabic decimal separator", U"۳\u066B۵", U"۳/۵"},
        {"Arabic thousands separator", U"۱\u066C۰۰۰", U"۱،۰۰۰"},
        {"a blank run longer than a line", U"ب" + std::u32string(300, U' ') + U"گل",
         U"ب" + std::u32string(77, U' ') + U"گل"},
    };
    for (const Case& c : cases) {
        const BuildOutput written =
            BuildOrFail(Source("*\t1\t0\t0\t" + EncodeUtf8(c.written) + "\n"));
        const BuildOutput plain = BuildOrFail(Source("*\t1\t0\t0\t" + EncodeUtf8(c.plain) + "\n"));
        EXPECT_EQ(written.index, plain.index) << c.what;
        EXPECT_EQ(written.list, plain.list) << c.what;
    }
}

TEST(BuildSource, CommentsBlankLinesCrLfAndByteOrderMarkAreAccepted) {
    const std::string plain = Source("*\t1\t0\t0\tباب\n=\t1\t0\t0\tگل\n");
    const std::string dressed =
        "\xEF\xBB\xBF# a comment\n\nlevel\tmain\tsub\tpart\ttext\r\n   \n*\t1\t0\t0\tباب\r\n# "
        "more\n=\t1\t0\t0\tگل";
    const BuildOutput a = BuildOrFail(plain), b = BuildOrFail(dressed);
    EXPECT_EQ(a.index, b.index);
    EXPECT_EQ(a.list, b.list);
}

TEST(BuildSource, BadSourcesNameTheLineTheColumnAndTheFault) {
    struct Case {
        std::string source;
        int line, column;
        const char* message;
    } cases[] = {
        {Source("+\t1\t0\t0\tباب\n"), 2, 1, "unknown level '+'"},
        {Source("**\t1\t0\t0\tباب\n"), 2, 1, "unknown level '**'"},
        {Source("*\tx1\t0\t0\tباب\n"), 2, 3, "main number 'x1'"},
        {Source("*\t100000\t0\t0\tباب\n"), 2, 3, "from 0 to 99999"},
        {Source("/\t1\t1000\t0\tباب\n"), 2, 5, "sub number '1000'"},
        {Source(".\t1\t1\t-1\tباب\n"), 2, 7, "part number '-1'"},
        {Source("*\t1\t\t0\tباب\n"), 2, 5, "sub number ''"},
        {Source("*\t1\t0\t0\tباب أ\n"), 2, 13, "U+0623"},
        {Source("*\t1\t0\t0\t«باب»\n"), 2, 9, "U+00AB"},
        {Source("*\t1\t0\t0\tArt\n"), 2, 9, "alef with madda"},
        {Source("*\t1\t0\t0\tab\x01\n"), 2, 11, "U+0001"},
        {Source("*\t1\t0\n"), 2, 6, "missing column 'part'"},
        {Source("*\t1\t0\t0\n"), 2, 8, "missing column 'text'"},
        {Source("*\t1\t0\t0\tباب\tگل\n"), 2, 12, "too many columns"},
        {Source("*\t1\t0\t0\tب\xD8\n"), 2, 10, "invalid UTF-8"},
        {Source("*\t1\t0\t0\tب\xED\xA0\x80\n"), 2, 10, "invalid UTF-8"},  // a surrogate
        // Marks that compose into a letter the code page lacks, or onto none.
        {Source("*\t1\t0\t0\tب \u0627\u0654ب\n"), 2, 11, "U+0623"},
        {Source("*\t1\t0\t0\tب\u200C\u0654\n"), 2, 11, "U+0654"},
        {Source("*\t1\t0\t0\tب\u202Bگل\n"), 2, 10, "U+202B"},  // an embedding, not a mark
        // The numbers: digits alone, as many as the record's field holds.
        {Source("*\t 1\t0\t0\tباب\n"), 2, 3, "main number ' 1' holds a blank"},
        {Source("*\t1\t0 \t0\tباب\n"), 2, 5, "sub number '0 ' holds a blank"},
        {Source("*\t000001\t0\t0\tباب\n"), 2, 3, "(more than 5 digits)"},
        {Source("/\t1\t0001\t0\tباب\n"), 2, 5, "(more than 3 digits)"},
        {Source(".\t1\t1\t" + std::string(100, '1') + "\tباب\n"), 2, 7,
         "part number '111111111111111111111111...'"},
        // The order of the index.
        {Source("=\t1\t0\t0\tباب\n"), 2, 1, "an address line before any title"},
        {Source("\t1\t0\t0\tباب\n*\t1\t0\t0\tباب\n"), 2, 1, "a continuation line before any title"},
        {Source("*\t2\t0\t0\tباب\n=\t2\t0\t0\tگل\n*\t1\t0\t0\tباب\n"), 4, 3,
         "main number 1 goes back from 2 on line 3"},
        {Source("*\t1\t0\t0\tباب\n\n=\t1\t0\t0\tگل\n*\t2\t0\tx\tباب\n"), 5, 7, "part number"},
        {"level\tmain\tsub\tpart\n*\t1\t0\t0\tباب\n", 1, 1, "header row"},
        {"# only a comment\n", 1, 0, "no header row"},
    };
    for (const Case& c : cases) {
        BuildOutput out;
        BuildError err;
        EXPECT_FALSE(BuildFromSource(c.source, kDefaultFanout, out, err)) << c.message;
        EXPECT_EQ(err.line, c.line) << c.message;
        EXPECT_EQ(err.column, c.column) << c.message;
        EXPECT_NE(err.message.find(c.message), std::string::npos) << err.message;
    }
}

TEST(BuildSource, LeadingZerosUpToTheFieldsWidthAreTheNumber) {
    EXPECT_EQ(BuildOrFail(Source(".\t00012\t003\t007\tباب\n")).index,
              BuildOrFail(Source(".\t12\t3\t7\tباب\n")).index);
}

// A text longer than 50 lines is refused whether it is long in letters (and
// then read no further than the letter that overflows, however long the line)
// or wraps into short lines.
TEST(BuildSource, ATextOfMoreThanFiftyLinesIsAnError) {
    struct Case {
        const char* what;
        std::string text;
        int column;
    } cases[] = {
        {"an 18 MB line of letters", std::string(18'000'000, 'b'), 9 + 50 * 76},
        {"long words one a line",
         [] {
             std::string words;
             for (int i = 0; i < 51; ++i) words += std::string(40, 'b') + " ";
             return words;
         }(),
         9},
    };
    for (const Case& c : cases) {
        BuildOutput out;
        BuildError err;
        EXPECT_FALSE(
            BuildFromSource(Source("*\t1\t0\t0\t" + c.text + "\n"), kDefaultFanout, out, err));
        EXPECT_EQ(err.line, 2) << c.what;
        EXPECT_EQ(err.column, c.column) << c.what;
        EXPECT_NE(err.message.find("more than 50 lines"), std::string::npos) << err.message;
    }
    // Fifty lines are still an entry.
    std::string fifty;
    for (int i = 0; i < 50; ++i) fifty += std::string(40, 'b') + " ";
    EXPECT_EQ(BuildOrFail(Source("*\t1\t0\t0\t" + fifty + "\n")).entries, 50);
}

TEST(BuildSource, FanoutOutsideTwoToTwentyFourIsRefused) {
    for (int fanout : {0, 1, 25}) {
        BuildOutput out;
        BuildError err;
        EXPECT_FALSE(BuildFromSource(Source(""), fanout, out, err)) << fanout;
    }
}

TEST(BuildSource, MoreThan99999EntriesIsAnErrorAtTheEntryThatOverflows) {
    std::string lines = "*\t1\t0\t0\t.\n";
    for (int i = 1; i < 99998; ++i) lines += "=\t1\t0\t0\t.\n";
    // The last source entry wraps onto two records: 100,000 in all.
    std::string longText(40, 'b');
    lines += "=\t1\t0\t0\t" + longText + " " + longText + "\n";
    BuildOutput out;
    BuildError err;
    EXPECT_FALSE(BuildFromSource(Source(lines), kDefaultFanout, out, err));
    EXPECT_EQ(err.line, 100000);
    EXPECT_NE(err.message.find("99999"), std::string::npos);
}

TEST(BuildSource, SyntheticSourcesAreRepeatableForASeed) {
    const std::string source = SyntheticIndexSource(2000, 7);
    EXPECT_EQ(source, SyntheticIndexSource(2000, 7));
    EXPECT_NE(source, SyntheticIndexSource(2000, 8));
}

class WriteFiles : public ::testing::Test {
  protected:
    void TearDown() override { ResetFileLayer(); }
    fehrest::test::TempDir dir;
};

std::vector<std::string> NamesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A failure before the renames leaves the old files and nothing else; one
// among them leaves the marker, from which the next build puts every new
// file in place; one after them leaves the new files.
TEST_F(WriteFiles, AFailureAtAnyStepLeavesTheOldFilesOrASwitchTheNextBuildCompletes) {
    const BuildOutput oldFiles = BuildOrFail(Source("*\t1\t0\t0\tباب\n"));
    const BuildOutput newFiles = BuildOrFail(Source("*\t1\t0\t0\tگل\n"));
    const std::vector<std::string> dataFiles = {kIndexFileName, kWordListFileName,
                                                kWordTreeFileName};
    std::string error;
    bool someFailed = false, someInterrupted = false;
    for (long failAt = 0; failAt < 60; ++failAt) {
        ASSERT_TRUE(WriteDataFiles(oldFiles, dir.path(), error)) << error;
        FileLayer().failAfter = failAt;
        const bool ok = WriteDataFiles(newFiles, dir.path(), error);
        ResetFileLayer();
        if (ok) break;
        someFailed = true;
        EXPECT_FALSE(error.empty());
        bool completed = false;
        if (std::filesystem::exists(SwitchMarkerPath(dir.path()))) {
            someInterrupted = true;
            EXPECT_NE(error.find("completes the switch"), std::string::npos) << error;
            ASSERT_TRUE(CompleteInterruptedSwitch(dir.path(), completed, error)) << error;
            EXPECT_TRUE(completed);
        }
        EXPECT_EQ(NamesIn(dir.path()), dataFiles) << "failing at " << failAt;
        // Without a marker the set is whole: the old one, or (a failure after
        // the last rename) the new one.
        const std::string index = fehrest::test::ReadFile(dir.File(kIndexFileName));
        const BuildOutput& expected = completed || index == newFiles.index ? newFiles : oldFiles;
        EXPECT_EQ(index, expected.index) << "failing at " << failAt;
        EXPECT_EQ(fehrest::test::ReadFile(dir.File(kWordTreeFileName)), expected.tree);
        EXPECT_EQ(fehrest::test::ReadFile(dir.File(kWordListFileName)), expected.list);
    }
    EXPECT_TRUE(someFailed);
    EXPECT_TRUE(someInterrupted);
    EXPECT_EQ(fehrest::test::ReadFile(dir.File(kWordListFileName)), newFiles.list);
}

// A marker that a build did not write is not obeyed: it could name any file.
TEST_F(WriteFiles, AMarkerNotWrittenByABuildIsRefused) {
    const BuildOutput files = BuildOrFail(Source("*\t1\t0\t0\tباب\n"));
    std::string error;
    ASSERT_TRUE(WriteDataFiles(files, dir.path(), error)) << error;
    for (const char* text : {"fehrest-build switch\nMELQ01.qdn ../../etc/passwd\n", "anything\n",
                             "fehrest-build switch\nMELQ01.qdn MELQ01.qdn.new-abcdef\nmelq02.qdn "
                             "melq02.qdn.new-abcdef\nMELQ03.qdn ../x/MELQ03.qdn.new-abcdef\n"}) {
        fehrest::test::WriteFile(SwitchMarkerPath(dir.path()), text);
        bool completed = true;
        EXPECT_FALSE(CompleteInterruptedSwitch(dir.path(), completed, error)) << text;
        EXPECT_FALSE(completed);
        EXPECT_NE(error.find("not written by fehrest-build"), std::string::npos) << error;
        EXPECT_EQ(fehrest::test::ReadFile(dir.File(kIndexFileName)), files.index);
    }
}

TEST_F(WriteFiles, AMissingDirectoryIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(WriteDataFiles(BuildOrFail(Source("")), dir.File("missing"), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace fehrest::tools::test
