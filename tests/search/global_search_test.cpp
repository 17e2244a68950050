// F3 into result windows: the result file byte for byte, the header in memory,
// the refusals, the cancel question, and switching and closing the windows.
#include "search/global_search.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>

#include "app/main_screen.h"
#include "browser/index_store.h"
#include "platform/fatal.h"
#include "platform/headless_backend.h"
#include "platform/terminal_signals.h"
#include "records/program.h"
#include "search/small_index.h"
#include "search/word_index.h"

namespace fehrest::test {
namespace {

// "ab" with a "/" typed last: part hits 3 and 5 under one sub title, main title
// hit 7 whose descendant 9 is the next match, and the address line hit 12.
const std::vector<Written> kAbEntries = {
    {0, '*', 2}, {2, '/', 2}, {3, '.', 1}, {4, ' ', 2},  {5, '.', 1},  {6, '=', 2},
    {7, '*', 1}, {8, '/', 2}, {9, '.', 1}, {10, '*', 2}, {12, '=', 1}, {13, ' ', 2},
};

class GlobalSearchTest : public SearchFixture {
  protected:
    void SetUp() override {
        SearchFixture::SetUp();
        Open(SmallIndex(), SmallWords());
        program->console.backend = &keys;
    }
    // F3 as the main loop sends it.
    void F3(const std::string& word) {
        Type(word);
        program->loop.menuCommand = "SEARCH";
        program->loop.menuArgument = "ALL";
        SearchAll(*program);
    }
    void F10() {
        program->loop.menuCommand = "WINDOWCLOSE";
        program->loop.menuArgument = "CURRENT";
        CloseCurrentWindow(*program);
    }
    const BrowserState& b() const { return program->browser; }
    std::string Pair() const {
        return program->loop.menuCommand.str() + " " + program->loop.menuArgument.str();
    }

    HeadlessBackend keys;
};

TEST_F(GlobalSearchTest, ResultFileHoldsEachHitWithItsContext) {
    F3("ab/");
    EXPECT_EQ(ResultFile(1), ResultFileBytes("ab/", "./*--", kAbEntries));
    ASSERT_EQ(b().windowCount, 1);
    EXPECT_EQ(b().currentSlot, 1);
    EXPECT_EQ(b().searchCounter, 1);
    const WindowSlot& w = b().slots[1];
    EXPECT_EQ(w.entryCount, 12);
    EXPECT_EQ(w.fullPath, File("TEMP/Srch1.QD$"));
    EXPECT_EQ(w.fileName.str(), w.fullPath.substr(0, 79));
    EXPECT_TRUE(w.file.isOpen());
    EXPECT_EQ(w.header.phrase.str(), "ab/");
    EXPECT_EQ(w.header.levelSet.str(), "./*--");
    EXPECT_EQ(w.header.mainHits, 1);
    EXPECT_EQ(w.header.subHits, 0);
    EXPECT_EQ(w.header.partHits, 2);  // the descendant hit has no group of its own
    EXPECT_EQ(Pair(), "REFRESH FROMTOP");
    EXPECT_EQ(program->words.state.currentRecord, -2);
    EXPECT_TRUE(CursorVisible(program->console));
    EXPECT_EQ(program->console.bells, 0);
    // The searching message stood on the message line from the start.
    Str searching = MessageText(kSearching);
    EXPECT_EQ(RowBytes(program->console, 25, 80 - searching.size(), 79), searching.str());
}

TEST_F(GlobalSearchTest, SubTitleHitTakesItsOwnSubtreeOnly) {
    F3("s");
    EXPECT_EQ(ResultFile(1),
              ResultFileBytes(
                  "s", "./*--",
                  {{0, '*', 2}, {2, '/', 1}, {3, '.', 2}, {4, ' ', 2}, {5, '.', 2}, {6, '=', 2}}));
    EXPECT_EQ(b().slots[1].header.subHits, 1);
}

// A part title and the K address lines under it all hold the word: the lines
// after the hit that are the next matches are marked in place, so each line
// stands once (K + 3 entries, not K(K+1)/2 more). A line of the run holding a
// second word that begins with the key stands again in a group of its own.
TEST_F(GlobalSearchTest, ARunOfLinesHoldingTheWordStandsOnce) {
    constexpr int kLines = 50, kTwoWords = 40;  // entry kTwoWords holds "ab" and "abc"
    std::vector<Record> index = {{"M", '*', 1, 0, 0}, {"S", '/', 1, 1, 0}, {"P", '.', 1, 1, 1}};
    std::vector<WordRec> words = {{"ab", '.', 3}};
    std::vector<Written> expected = {{0, '*', 2}, {1, '/', 2}, {2, '.', 1}};
    for (int i = 0; i < kLines; ++i) {
        const int entry = static_cast<int>(index.size());
        index.push_back({"addr", i == 7 ? ' ' : '=', 1, 1, 1});
        if (i != 7) words.push_back({"ab", '=', entry + 1});
        expected.push_back({entry, i == 7 ? ' ' : '=', i == 7 ? 2 : 1});
    }
    index.push_back({"M2", '*', 2, 0, 0});
    words.push_back({"abc", '=', kTwoWords + 1});
    const std::size_t once = expected.size();
    for (int entry = kTwoWords; entry < kLines + 3; ++entry)
        expected.push_back({entry, '=', entry == kTwoWords ? 1 : 2});
    CloseProgramFiles(*program);
    Open(index, words);

    F3("ab");
    EXPECT_EQ(once, kLines + 3u);
    ASSERT_EQ(b().slots[1].entryCount, static_cast<std::int32_t>(expected.size()));
    EXPECT_EQ(ResultFile(1), ResultFileBytes("ab", "./*--", expected));
    EXPECT_EQ(b().slots[1].header.partHits, 1);
    EXPECT_EQ(b().slots[1].header.mainHits + b().slots[1].header.subHits, 0);
}

TEST_F(GlobalSearchTest, FruitlessOrRefusedSearchesMakeNoWindow) {
    F3("");  // an empty line only resets
    EXPECT_EQ(program->loop.messageCode, 0);
    F3("zz");
    EXPECT_EQ(program->loop.messageCode, kNotFound);
    EXPECT_EQ(program->console.bells, 1);
    // "/" alone leaves an empty key, which must not match the whole word list.
    program->loop.messageCode = 0;
    program->searchLine = SearchLine{};
    F3("/");
    EXPECT_EQ(program->loop.messageCode, kNotFound);
    EXPECT_EQ(program->console.bells, 2);
    EXPECT_EQ(Pair(), "SEARCH ALL");
    EXPECT_EQ(b().windowCount, 0);
    EXPECT_EQ(b().searchCounter, 0);
    EXPECT_FALSE(FileExists(File("TEMP/Srch1.QD$")));
    EXPECT_EQ(program->words.state.currentRecord, -2);
}

TEST_F(GlobalSearchTest, ASixthSearchIsRefusedWithMessageFive) {
    for (int i = 1; i <= 5; ++i) F3("ab");
    EXPECT_EQ(b().windowCount, 5);
    EXPECT_EQ(b().currentSlot, 5);
    // Only the current window's file stays open.
    for (int i = 1; i <= 4; ++i) EXPECT_FALSE(b().slots[i].file.isOpen());
    F3("s");
    EXPECT_EQ(program->loop.messageCode, kTooManySearches);
    EXPECT_EQ(Pair(), "SEARCH ALL");
    EXPECT_EQ(b().windowCount, 5);
    EXPECT_EQ(b().currentSlot, 5);
    EXPECT_EQ(b().searchCounter, 5);
    EXPECT_FALSE(FileExists(File("TEMP/Srch6.QD$")));
}

TEST_F(GlobalSearchTest, CloseShowsTheWindowThatMovesIntoTheSlot) {
    F3("ab");
    F3("s");
    F3("x");
    PreviousWindow(*program);  // slot 2 current
    const std::string second = b().slots[2].fullPath, third = b().slots[3].fullPath;
    F10();
    EXPECT_FALSE(FileExists(second));
    EXPECT_EQ(Pair(), "REFRESH FROMPGUP");
    EXPECT_EQ(b().windowCount, 2);
    EXPECT_EQ(b().currentSlot, 2);
    EXPECT_EQ(b().slots[2].fullPath, third);
    EXPECT_EQ(b().slots[2].header.phrase.str(), "x");
    EXPECT_EQ(b().slots[2].entryCount, 1);
    EXPECT_TRUE(b().slots[2].file.isOpen());

    F10();  // the highest slot: the one before it is shown
    EXPECT_FALSE(FileExists(third));
    EXPECT_EQ(b().windowCount, 1);
    EXPECT_EQ(b().currentSlot, 1);
    EXPECT_EQ(b().slots[1].header.phrase.str(), "ab");
    EXPECT_TRUE(b().slots[1].file.isOpen());

    F10();
    EXPECT_EQ(b().windowCount, 0);
    EXPECT_EQ(b().currentSlot, 0);
    EXPECT_FALSE(FileExists(File("TEMP/Srch1.QD$")));

    // In the main window F10 does nothing, and the search numbers go on.
    F10();
    EXPECT_EQ(Pair(), "WINDOWCLOSE CURRENT");
    F3("s");
    EXPECT_TRUE(FileExists(File("TEMP/Srch4.QD$")));
}

TEST_F(GlobalSearchTest, F6AndShiftF6StepThroughTheSlotsInACycle) {
    NextWindow(*program);
    PreviousWindow(*program);
    EXPECT_EQ(b().currentSlot, 0);  // no result window: nothing

    F3("ab");
    F3("s");
    const std::int32_t expectedNext[] = {0, 1, 2, 0};
    for (std::int32_t slot : expectedNext) {
        program->loop.keyLoop = true;
        NextWindow(*program);
        EXPECT_EQ(b().currentSlot, slot);
        EXPECT_FALSE(program->loop.keyLoop);
        for (int i = 1; i <= 2; ++i) EXPECT_EQ(b().slots[i].file.isOpen(), i == slot);
    }
    PreviousWindow(*program);
    EXPECT_EQ(b().currentSlot, 2);
    PreviousWindow(*program);
    EXPECT_EQ(b().currentSlot, 1);
}

TEST_F(GlobalSearchTest, SwitchingBackRestoresTheFirstShownEntry) {
    F3("ab");
    program->browser.slots[1].firstShown = 4;
    NextWindow(*program);
    program->browser.slots[0].firstShown = 7;
    NextWindow(*program);
    EXPECT_EQ(b().slots[1].current, 4);
    PreviousWindow(*program);
    EXPECT_EQ(b().slots[0].current, 7);
}

TEST_F(GlobalSearchTest, EscapeAskedAndAnsweredYesEndsAfterTheCurrentGroup) {
    // Group one's poll finds nothing, group two's finds Escape; the flush
    // before the answer finds nothing waiting.
    keys.NoKey().Key(27).NoKey().Key('f');
    F3("ab");
    std::vector<Written> firstTwo(kAbEntries.begin(), kAbEntries.begin() + 6);
    EXPECT_EQ(ResultFile(1), ResultFileBytes("ab", "./*--", firstTwo));
    EXPECT_EQ(b().slots[1].entryCount, 6);
    EXPECT_EQ(b().currentSlot, 1);
    EXPECT_EQ(program->console.bells, 1);  // the question's status text rings
    EXPECT_EQ(program->console.stackDepth, 0);
    Str searching = MessageText(kSearching);
    EXPECT_EQ(RowBytes(program->console, 25, 80 - searching.size(), 79), searching.str());
}

TEST_F(GlobalSearchTest, EscapeAnsweredOtherwiseOrOtherKeysLetTheSearchGoOn) {
    for (int answer : {int{'n'}, int{'b'}, 27}) {
        SCOPED_TRACE(answer);
        keys.script.clear();
        keys.Key('q')
            .Key(27)
            .NoKey()
            .Key(static_cast<std::uint8_t>(answer))
            .Ext(33);  // F ('f' scan) extended
        F3("ab");
        EXPECT_EQ(ResultFile(b().searchCounter), ResultFileBytes("ab", "./*--", kAbEntries));
        EXPECT_EQ(program->console.stackDepth, 0);
        F10();
    }
}

// A record that names no entry of the index ends the search as no match
// would: after a first hit, the window holds that hit's group; as the first,
// there is no window, with the bell and message 1.
TEST_F(GlobalSearchTest, EntriesOutsideTheIndexEndTheSearch) {
    for (std::int32_t outside : {0, -5, 16, 40}) {
        SCOPED_TRACE(outside);
        CloseProgramFiles(*program);
        program = std::make_unique<Program>();
        program->console.backend = &keys;
        std::filesystem::remove_all(File("TEMP"));
        Open(SmallIndex(),
             {{"p", '.', outside}, {"q", '.', 4}, {"q", '*', outside}, {"q", '.', 6}});
        F3("q");
        ASSERT_EQ(b().currentSlot, 1);
        EXPECT_EQ(
            ResultFile(1),
            ResultFileBytes("q", "./*--", {{0, '*', 2}, {2, '/', 2}, {3, '.', 1}, {4, ' ', 2}}));
        program->loop.messageCode = 0;
        F3("p");
        EXPECT_EQ(b().windowCount, 1);
        EXPECT_EQ(program->loop.messageCode, 1);
    }
}

TEST_F(GlobalSearchTest, AMissingTempDirectoryIsPathNotFound) {
    std::filesystem::remove(File("TEMP"));
    EXPECT_EQ(ExitStatus([&] { F3("ab"); }), kPathNotFound);
}

// Every file operation of a search, a switch there and back and a close, made
// to fail in turn: each failure ends the run with the code of its errno.
TEST_F(GlobalSearchTest, EachFailingFileOperationOfTheWindowsIsFatal) {
    auto session = [&] {
        F3("ab");
        NextWindow(*program);
        NextWindow(*program);
        F10();
    };
    ResetFileLayer();
    session();
    const FileLayerControl& c = FileLayer();
    const long operations = c.opens + c.reads + c.writes + c.seeks + c.closes + c.deletes;
    ASSERT_GT(c.writes, 12);
    for (long failAt = 0; failAt < operations; ++failAt) {
        SCOPED_TRACE(failAt);
        SearchFixture::TearDown();
        program = std::make_unique<Program>();
        SearchFixture::SetUp();
        Open(SmallIndex(), SmallWords());
        FileLayer().failAfter = failAt;
        FileLayer().failErrno = ENOSPC;
        EXPECT_EQ(ExitStatus(session), kDiskWriteError);
    }
}

TEST_F(GlobalSearchTest, AResultFileGoneBehindTheProgramEndsTheSwitchBack) {
    F3("ab");
    NextWindow(*program);
    std::filesystem::remove(File("TEMP/Srch1.QD$"));
    EXPECT_EQ(ExitStatus([&] { NextWindow(*program); }), kFileNotFound);
}

// Raises a signal at the search's second poll for a key, the first group of
// hits written and the result file there; a file missing there ends the run
// with status 3.
class SignalAtSecondPoll final : public Backend {
  public:
    SignalAtSecondPoll(int signal, std::string result) : signal_(signal), result_(result) {}
    void Show(const ScreenView&) override {}
    bool KeyWaiting(const ScreenView&) override {
        if (++polls_ == 2) {
            if (!std::filesystem::exists(result_)) std::_Exit(3);
            std::raise(signal_);
        }
        return false;
    }
    KeyEvent ReadKey(const ScreenView&) override { std::_Exit(4); }
    void Pause(int) override {}
    void Bell() override {}
    bool BreakChecking() override { return true; }
    void SetBreakChecking(bool) override {}
    void Restore() override {}

  private:
    int signal_;
    std::string result_;
    int polls_ = 0;
};

// Only part of a result, the file of a search that a signal ends goes with
// the run, whichever signal it is.
TEST_F(GlobalSearchTest, ASignalThatEndsTheRunMidSearchTakesTheResultFileWithIt) {
    const struct {
        int signal;
        std::function<bool(int)> ended;
    } cases[] = {
        {SIGTERM, ::testing::KilledBySignal(SIGTERM)},
        {SIGHUP, ::testing::KilledBySignal(SIGHUP)},
        {SIGINT, ::testing::ExitedWithCode(kBreakExit)},
    };
    const std::string result = File("TEMP/Srch1.QD$");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        SignalAtSecondPoll raiser(c.signal, result);
        program->console.backend = &raiser;
        EXPECT_EXIT(
            {
                // Whatever the test was started with, the signal ends it.
                for (int sig : {SIGTERM, SIGHUP, SIGINT}) std::signal(sig, SIG_DFL);
                InstallTerminalSignalHandlers();
                F3("ab");
                std::_Exit(5);
            },
            c.ended, "");
        EXPECT_FALSE(std::filesystem::exists(result));
    }
}

}  // namespace
}  // namespace fehrest::test
