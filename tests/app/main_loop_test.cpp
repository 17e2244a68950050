// The main loop: a message stays until the next key, unlisted keys and ESC
// without a command cause no redraw, and Alt-X ends the program from any
// window.
#include "app/main_loop.h"

#include <gtest/gtest.h>

#include "app/main_screen.h"
#include "browser/index_store.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

struct Loop : ::testing::Test {
    test::TempDir dir;
    HeadlessBackend keys;
    std::unique_ptr<Program> p;
    void SetUp() override {
        test::WriteIndexFile(dir.File("MELQ01.qdn"), test::NumberedRecords(50));
        p = test::ProgramOnIndex(dir.File("MELQ01.qdn"), &keys);
    }
    std::string MessageArea() const { return test::RowBytes(p->console, 25, 44, 79); }
};

TEST_F(Loop, MessageStaysUntilTheNextKeyWhateverItIs) {
    p->loop.messageCode = kNoPartialSearch;
    test::RunLoopUntilKeysEnd(*p);  // waits for the first key with the message up
    std::string message = MessageText(kNoPartialSearch).str();
    EXPECT_EQ(MessageArea().substr(36 - message.size()), message);
    EXPECT_EQ(p->loop.messageCode, 0);

    keys.Ext(kScanEnd);  // a key that does nothing
    test::RunLoopUntilKeysEnd(*p);
    EXPECT_EQ(MessageArea(), std::string(36, ' '));
    EXPECT_EQ(test::RowBytes(p->console, 25, 2, 43), kStatusText.str());
}

TEST_F(Loop, UnlistedKeysAndEscWithoutACommandCauseNoRedraw) {
    test::RunLoopUntilKeysEnd(*p);
    ResetFileLayer();
    keys.Ext(kScanEnd).Ext(59).Key('!').Key(9).Key(27).Key(27).Ext(kScanF6).Ext(89);
    test::RunLoopUntilKeysEnd(*p);
    // Only the redraw that re-entering the loop makes reads entries.
    EXPECT_EQ(FileLayer().reads, 21);
    ResetFileLayer();
}

TEST_F(Loop, AltXEndsTheProgramFromAResultWindow) {
    std::string path = dir.File("Srch1.QD$");
    test::WriteResultFile(path, "x", {{3, '*', 1}, {4, '*', 2}});
    WindowSlot& slot = p->browser.slots[1];
    OpenFile(slot.file, path, OpenMode::kRead);
    slot.entryCount = 2;
    SeekEntry(*p, 1, 0);
    p->browser.windowCount = 1;
    p->browser.currentSlot = 1;
    keys.Ext(kScanDown).Ext(kScanAltX);
    MainLoop(*p);  // returns: no question asked
    EXPECT_FALSE(p->loop.running);
    EXPECT_TRUE(keys.script.empty());
}

TEST_F(Loop, CursorWaitsOnTheSearchLine) {
    test::RunLoopUntilKeysEnd(*p);
    EXPECT_EQ(p->console.cursorX, 63 - p->searchLine.cursor);
    EXPECT_EQ(p->console.cursorY, 24);
    EXPECT_EQ(p->loop.arrowLit, 0);
}

}  // namespace
}  // namespace fehrest
