// Reading sources: the normalisation of look-alike letters, digits and marks,
// the faults a source can have (each named by line and column), the entry
// limit, and writing the files so that a failure leaves no mixed set.
#include <gtest/gtest.h>

#include <filesystem>

#include "file_format.h"
#include "platform/file_io.h"
#include "tools_fixture.h"

namespace fehrest::tools::test {
namespace {

// The word list of a one-entry source: its words in logical order.
std::string WordsOf(const std::string& text) {
    const BuildOutput out = BuildOrFail(Source("*\t1\t0\t0\t" + text + "\n"));
    std::string words;
    for (std::size_t at = 0; at < out.list.size(); at += kWordRecordLength) {
        std::string w = out.list.substr(at, kWordLength);
        words += w.substr(0, w.find_last_not_of(' ') + 1) + "|";
    }
    return words;
}

TEST(BuildSource, LookAlikesDigitsAndDiacriticsAreNormalised) {
    struct Case {
        const char* written;
        const char* normal;
    } cases[] = {
        {"علي", "علی"},    // Arabic yeh
        {"موسى", "موسی"},  // alef maksura
        {"كتاب", "کتاب"},  // Arabic kaf
        {"رحمة", "رحمه"},  // teh marbuta
        {"كِتابٌ", "کتاب"},  // harakat dropped
        {"رحمٰن", "رحمن"},  // superscript alef dropped
        {"123", "۱۲۳"},    // ASCII digits
        {"١٢٣", "۱۲۳"},    // Arabic-Indic digits
    };
    for (const Case& c : cases) EXPECT_EQ(WordsOf(c.written), WordsOf(c.normal)) << c.written;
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

TEST(BuildSource, FanoutOutsideTwoToTwentyFourIsRefused) {
    for (int fanout : {0, 1, 25}) {
        BuildOutput out;
        BuildError err;
        EXPECT_FALSE(BuildFromSource(Source(""), fanout, out, err)) << fanout;
    }
}

TEST(BuildSource, MoreThan99999EntriesIsAnErrorAtTheEntryThatOverflows) {
    std::string lines;
    for (int i = 0; i < 99998; ++i) lines += "=\t1\t0\t0\t.\n";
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

TEST_F(WriteFiles, AFailureAtAnyStepLeavesTheOldFilesAndNoTemporaries) {
    const BuildOutput oldFiles = BuildOrFail(Source("*\t1\t0\t0\tباب\n"));
    const BuildOutput newFiles = BuildOrFail(Source("*\t1\t0\t0\tگل\n"));
    std::string error;
    ASSERT_TRUE(WriteDataFiles(oldFiles, dir.path(), error)) << error;
    bool someFailed = false;
    for (long failAt = 0; failAt < 40; ++failAt) {
        ASSERT_TRUE(WriteDataFiles(oldFiles, dir.path(), error)) << error;
        FileLayer().failAfter = failAt;
        const bool ok = WriteDataFiles(newFiles, dir.path(), error);
        ResetFileLayer();
        if (ok) break;
        someFailed = true;
        EXPECT_FALSE(error.empty());
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            ++files;
            EXPECT_EQ(e.path().extension(), ".qdn") << e.path();
        }
        EXPECT_EQ(files, 3);
        // Before the renames nothing has changed; a failing rename can leave
        // the files renamed before it, each of them whole.
        const std::string index = fehrest::test::ReadFile(dir.File(kIndexFileName));
        EXPECT_TRUE(index == oldFiles.index || index == newFiles.index);
    }
    EXPECT_TRUE(someFailed);
    EXPECT_EQ(fehrest::test::ReadFile(dir.File(kListFileName)), newFiles.list);
}

TEST_F(WriteFiles, AMissingDirectoryIsAnErrorNamingIt) {
    std::string error;
    EXPECT_FALSE(WriteDataFiles(BuildOrFail(Source("")), dir.File("missing"), error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

}  // namespace
}  // namespace fehrest::tools::test
