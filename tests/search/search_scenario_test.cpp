// The whole program, headless, on data files built from a small Persian source:
// a word typed with Latin keys, Enter twice and an edit in between, F3 into a
// result window, F6 / Shift-F6 and F10, and a corrupt word index at start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "app/main_screen.h"
#include "builder.h"
#include "persian/keyboard_map.h"
#include "persian/text_order.h"
#include "platform/layout_keys.h"
#include "search/word_files.h"
#include "search/word_index.h"
#include "support/scenario.h"

namespace fehrest::test {
namespace {

// «درویش» stands in entries 0, 1 and 2; «درویشی» begins with it but is
// another word.
const char kSource[] =
    "level\tmain\tsub\tpart\ttext\n"
    "*\t1\t0\t0\tحکایت درویش\n"
    "/\t1\t1\t0\tدرویش و پادشاه\n"
    ".\t1\t1\t1\tسخن درویش\n"
    "=\t1\t1\t1\tباب 1\n"
    "*\t2\t0\t0\tدرویشی و دریا\n"
    "/\t2\t1\t0\tکشتی\n";

// The Latin keys that type a Persian word.
std::string KeysFor(const std::u32string& word) {
    std::string keys;
    for (char32_t ch : word) keys += LatinKeyForUnicode(ch);
    return keys;
}

const std::string kDarvish = KeysFor(U"درویش");

class SearchScenario : public ::testing::Test {
  protected:
    void SetUp() override {
        WriteDataFiles(kSource);
        std::filesystem::create_directory(work.File("TEMP"));
        SkipTitle(run.keys);
    }
    void WriteDataFiles(const std::string& source) {
        tools::BuildOutput out;
        tools::BuildError err;
        ASSERT_TRUE(tools::BuildFromSource(source, 24, out, err)) << err.message;
        WriteFile(work.File(kIndexFileName), out.index);
        WriteFile(work.File(kWordTreeFileName), out.tree);
        WriteFile(work.File(kWordListFileName), out.list);
    }
    // Starts the program and runs until the script is used up.
    RunResult Go() { return run.In(work.dir.path()); }
    // Goes on with the same run: the main loop again, on the keys added since.
    void More() {
        std::filesystem::path back = std::filesystem::current_path();
        std::filesystem::current_path(work.dir.path());
        RunLoopUntilKeysEnd(p());
        std::filesystem::current_path(back);
    }
    Program& p() { return *run.program; }
    std::string ResultPath(int n) const {
        return work.File("TEMP/Srch" + std::to_string(n) + ".QD$");
    }

    WorkDir work;
    test::Run run;
};

TEST_F(SearchScenario, TwoEntersVisitTwoEntriesAndAnEditRestarts) {
    run.keys.Text(kDarvish + " ").Key(13).Key(13);
    EXPECT_TRUE(Go().scriptEnded);
    EXPECT_EQ(p().words.state.foundEntry, 2);
    EXPECT_EQ(p().browser.slots[0].firstShown, 1);
    // The found entry heads the list, highlighted.
    EXPECT_EQ(AttrAt(p().console, 40, 3) >> 4, p().colours.foundBack);
    EXPECT_NE(AttrAt(p().console, 40, 4) >> 4, p().colours.foundBack);

    const PStr<20> typed = p().searchLine.text;
    run.keys.Key(8).Text(kDarvish.substr(kDarvish.size() - 1) + " ").Key(13);
    More();
    EXPECT_EQ(p().searchLine.text, typed);
    EXPECT_EQ(p().words.state.foundEntry, 1);
}

TEST_F(SearchScenario, F3MakesAResultWindowThatF6F10SwitchAndClose) {
    run.keys.Text(kDarvish + " ").Ext(kScanF3);
    EXPECT_TRUE(Go().scriptEnded);
    ASSERT_EQ(p().browser.currentSlot, 1);
    // The main title hit takes its descendants; the next two matches fall
    // among them and are marked there.
    EXPECT_EQ(ReadFile(ResultPath(1)).substr(512), Int32Bytes(0) + "*\x01" + Int32Bytes(1) +
                                                       "/\x01" + Int32Bytes(2) + ".\x01" +
                                                       Int32Bytes(3) + "=\x02");
    const std::string phrase = ReverseText(p().searchLine.text).str();
    EXPECT_NE(RowBytes(p().console, 2).find(PersianNumber(1, 4).str()), std::string::npos);
    EXPECT_NE(RowBytes(p().console, 2).find(phrase), std::string::npos);
    EXPECT_EQ(RowBytes(p().console, 3, 79, 79), "*");
    EXPECT_EQ(RowBytes(p().console, 6, 79, 79), std::string(1, '\0'));

    // Enter there is refused with message 3.
    run.keys.Key(13);
    More();
    const Str refused = MessageText(kNoPartialSearch);
    EXPECT_EQ(RowBytes(p().console, 25, 80 - refused.size(), 79), refused.str());

    run.keys.Ext(kScanF6);
    More();
    EXPECT_EQ(p().browser.currentSlot, 0);
    run.keys.Ext(kScanShiftF6);
    More();
    EXPECT_EQ(p().browser.currentSlot, 1);
    run.keys.Ext(kScanF10);
    More();
    EXPECT_EQ(p().browser.currentSlot, 0);
    EXPECT_EQ(p().browser.windowCount, 0);
    EXPECT_FALSE(FileExists(ResultPath(1)));
    run.keys.Ext(kScanAltX);
    More();
    EXPECT_FALSE(p().loop.running);
}

// On the sample index, F3 on «باب» marks every address line once, the two
// under one part title included.
TEST_F(SearchScenario, EachEntryOfTheSampleStandsOnceForBab) {
    std::string source = ReadFile(FEHREST_SAMPLE_INDEX);
    long holding = 0;  // lines, each one entry: one holds the word twice
    for (std::size_t at = source.find("باب"); at != std::string::npos;
         at = source.find("باب", source.find('\n', at)))
        ++holding;
    WriteDataFiles(source);
    run.keys.Text(KeysFor(U"باب") + " ").Ext(kScanF3);
    EXPECT_TRUE(Go().scriptEnded);
    ASSERT_EQ(p().browser.currentSlot, 1);
    const std::string entries = ReadFile(ResultPath(1)).substr(512);
    std::set<std::string> records;
    long hits = 0;
    for (std::size_t at = 0; at + 6 <= entries.size(); at += 6) {
        EXPECT_TRUE(records.insert(entries.substr(at, 4)).second) << "entry " << at / 6;
        hits += entries[at + 5] == 1;
    }
    EXPECT_EQ(hits, holding);
}

TEST_F(SearchScenario, ACorruptWordTreeEndsTheStartWithRuntimeError100) {
    std::string tree = ReadFile(work.File(kWordTreeFileName));
    tree[512] = 30;  // the root's entry count beyond 24
    WriteFile(work.File(kWordTreeFileName), tree);
    RunResult r = Go();
    EXPECT_EQ(r.status, 100);
    EXPECT_EQ(r.message.rfind("Runtime error 100", 0), 0u);
}

}  // namespace
}  // namespace fehrest::test
