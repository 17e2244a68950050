// Source -> build -> dump: the dumper's reading of every built title gives
// back the source text (after normalisation), wrapped texts joined again.
#include <gtest/gtest.h>

#include "code_page_text.h"
#include "data_files.h"
#include "dump.h"
#include "format/file_format.h"
#include "normalise.h"
#include "source_reader.h"
#include "tools_fixture.h"

namespace fehrest::tools::test {
namespace {

void ExpectRoundTrip(const std::string& source) {
    std::vector<SourceEntry> entries;
    BuildError err;
    ASSERT_TRUE(ReadSource(source, entries, err)) << err.message;
    const BuildOutput out = BuildOrFail(source);
    const std::vector<IndexRecordView> records = ReadIndexRecords(out.index);
    std::size_t r = 0;
    for (const SourceEntry& e : entries) {
        const std::string expected = EncodeUtf8(e.text);
        ASSERT_LT(r, records.size());
        std::string got = Utf8OfVisual(TitleText(records[r++]));
        // Continuation records made by wrapping carry the rest of the text.
        while (got.size() < expected.size() && r < records.size() && records[r].mark == ' ' &&
               expected.compare(0, got.size() + 1, got + " ") == 0)
            got.append(" ").append(Utf8OfVisual(TitleText(records[r++])));
        EXPECT_EQ(got, expected) << "source line " << e.line;
    }
    EXPECT_EQ(r, records.size());
}

TEST(RoundTrip, TheSampleIndexReadsBackAsItsSource) {
    ExpectRoundTrip(SampleSource());
}

TEST(RoundTrip, NumbersLatinWordsBracketsAndZwnjReadBack) {
    ExpectRoundTrip(
        Source("*\t1\t0\t0\tباب ۱۲ و ۱۳ (کتاب‌ها) Golestan of Saadi\n"
               "=\t1\t0\t0\t۱۲/۳ صفحه ۴۵-۴۶\n"
               "=\t1\t0\t0\tسال ۶۵۶ هجری، شیراز؟\n"
               ".\t1\t1\t1\tمی‌گفت: \"نه\" [یک] {دو}\n"));
}

// A bracket beside a Latin run lays out the same inside the run as mirrored
// outside it; only one of the two readings pairs it.
TEST(RoundTrip, BracketsBesideLatinRunsReadBackPaired) {
    const char* const kTitles[] = {
        "x-12 v2.0 {ok} (سعدی)",
        "(سعدی) x-12 v2.0 {ok}",
        "باب ۳ Golestan (ed. 1258) [fa]",
        "[x] [v2.0] {45-46} 50% پادشاه-",
        "Golestan (Golestan) [Golestan]",
        "سعدی x (a [b] c) باب",
        "گلستان pdf {v2} و rev (3)",
        "x-12 v2.0 {ok} [q] (سعدی) (و)",
        "{ok} (سعدی)",
        "(۱۲) شیراز [۴۵-۴۶]",
    };
    std::string lines;
    for (const char* title : kTitles) lines += std::string("*\t1\t0\t0\t") + title + "\n";
    ExpectRoundTrip(Source(lines));
}

TEST(RoundTrip, TheDumpShowsEntryNumbersMarksAndNumbers) {
    const BuildOutput out = BuildOrFail(Source("/\t12\t3\t0\tسلام\n"));
    std::string text;
    EXPECT_TRUE(DumpIndex(out.index, text));
    EXPECT_EQ(text, "    1 /    12   3   0  سلام\n");
}

// Titles that come again, before and after more distinct ones than the dump
// keeps in reading order, each read as the record alone reads.
TEST(RoundTrip, RepeatedTitlesDumpAsTheirRecords) {
    const BuildOutput out = BuildOrFail(SyntheticIndexSource(1500, 7));
    std::string index = out.index;
    for (const std::size_t at : {0, 5, 1200, 0, 1499})
        index += out.index.substr(at * kIndexRecordLength, 3 * kIndexRecordLength);
    std::string text;
    DumpIndex(index, text);
    const std::vector<IndexRecordView> records = ReadIndexRecords(index);
    std::size_t start = 0;
    for (const IndexRecordView& r : records) {
        const std::size_t end = text.find('\n', start);
        ASSERT_NE(end, std::string::npos);
        const std::string title = Utf8OfVisual(TitleText(r));
        EXPECT_EQ(text.substr(end - title.size(), title.size()), title)
            << text.substr(start, end - start);
        start = end + 1;
    }
    EXPECT_EQ(start, text.size());
}

}  // namespace
}  // namespace fehrest::tools::test
