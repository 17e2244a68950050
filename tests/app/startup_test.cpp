// Start-up and shut-down of the whole program: the error paths of the index
// file, an empty index, the start values, and the console given back at the end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fatal.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

using test::Record;

TEST(StartUp, MissingIndexEndsWithErrorTwoBeforeTheTitle) {
    test::WorkDir work;  // no data files
    test::Run run;
    test::SkipTitle(run.keys);
    test::RunResult r = run.In(work.dir.path());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.message.rfind("Runtime error 2 ", 0), 0u) << r.message;
    EXPECT_EQ(run.keys.polls, 0);                       // the title never waited
    EXPECT_EQ(CharAt(run.program->console, 2, 10), 0);  // nor was drawn
}

TEST(StartUp, UnreadableIndexEndsWithErrorFive) {
    test::WorkDir work(test::NumberedRecords(3));
    ResetFileLayer();
    FileLayer().failAfter = 0;  // the first file operation is the index open
    FileLayer().failErrno = EACCES;
    test::Run run;
    test::RunResult r = run.In(work.dir.path());
    ResetFileLayer();
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.message.rfind("Runtime error 5 at open", 0), 0u) << r.message;
    EXPECT_EQ(run.keys.polls, 0);
}

TEST(StartUp, IndexWithoutReadPermissionEndsWithErrorFive) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    test::WorkDir work(test::NumberedRecords(3));
    ASSERT_EQ(::chmod(work.File("MELQ01.qdn").c_str(), 0), 0);
    test::Run run;
    EXPECT_EQ(run.In(work.dir.path()).status, 5);
}

// The index is only read, so a write-protected one opens.
TEST(StartUp, ReadOnlyIndexOpensForReadingOnly) {
    test::WorkDir work(test::NumberedRecords(3));
    ASSERT_EQ(::chmod(work.File("MELQ01.qdn").c_str(), 0444), 0);
    test::Run run;
    test::SkipTitle(run.keys);
    test::RunResult r = run.In(work.dir.path());
    EXPECT_TRUE(r.scriptEnded) << r.message;
    const File& index = run.program->browser.slots[0].file;
    ASSERT_TRUE(index.isOpen());
    EXPECT_EQ(::fcntl(index.fd, F_GETFL) & O_ACCMODE, O_RDONLY);
    EXPECT_EQ(run.program->browser.slots[0].lastShown, 2);
}

TEST(StartUp, EmptyIndexStartsWithAnEmptyList) {
    test::WorkDir work(std::vector<Record>{});
    test::Run run;
    test::SkipTitle(run.keys).Ext(kScanPgDn).Ext(kScanDown).Ext(kScanUp).Ext(kScanHome);
    test::RunResult r = run.In(work.dir.path());
    ASSERT_TRUE(r.scriptEnded) << r.message;
    const Program& p = *run.program;
    EXPECT_EQ(p.browser.slots[0].entryCount, 0);
    for (int row = 3; row <= 23; ++row)
        EXPECT_EQ(test::RowBytes(p.console, row, 3, 79), std::string(77, ' '));
    EXPECT_EQ(CharAt(p.console, 80, 4), 0x04);
    // The header counts nothing: three blanks and a Persian zero each.
    EXPECT_EQ(test::RowBytes(p.console, 2, 6, 9), "   \x80");
}

TEST(StartUp, StartValues) {
    test::WorkDir work(test::NumberedRecords(2));
    test::Run run;
    test::SkipTitle(run.keys);
    ASSERT_TRUE(run.In(work.dir.path()).scriptEnded);
    const Program& p = *run.program;
    EXPECT_EQ(p.levels.levelSet.str(), "./*---");
    EXPECT_EQ(p.levels.extraSet.str(), " =");
    EXPECT_EQ(p.appTitle.length, 43);
    EXPECT_EQ(p.print.outputDevice.str(), "PRINTER");
    EXPECT_EQ(p.print.printerType.str(), "(B/W)  ");
    EXPECT_EQ(p.words.state.foundEntry, -1);
    EXPECT_EQ(p.layout.scrollOffset, 22);
    EXPECT_EQ(p.browser.slots[0].entryCount, 2);
    EXPECT_FALSE(run.keys.breakChecking);  // off while the program runs
    EXPECT_TRUE(CursorVisible(p.console));
    EXPECT_EQ(p.console.stackDepth, 0);
}

TEST(ShutDown, GivesTheConsoleBack) {
    test::WorkDir work(test::NumberedRecords(30));
    test::Run run;
    Console& c = run.program->console;
    SetFore(c, 10);
    SetBack(c, 5);
    test::SkipTitle(run.keys).Ext(kScanPgDn).Ext(kScanAltX);
    test::RunResult r = run.In(work.dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(r.scriptEnded);
    EXPECT_TRUE(r.message.empty());
    for (int y = 1; y <= kScreenRows; ++y) {
        for (int x = 1; x <= kScreenColumns; ++x) {
            ASSERT_EQ(CharAt(c, x, y), ' ') << x << "," << y;
            ASSERT_EQ(AttrAt(c, x, y), Attr(10, 5)) << x << "," << y;
        }
    }
    EXPECT_TRUE(CursorVisible(c));
    EXPECT_TRUE(run.keys.breakChecking);
}

// A failed read inside a key's handler ends the run at once with its code; the
// shut-down steps are skipped (the entry puts the terminal back).
TEST(ShutDown, FatalErrorInAHandlerSkipsIt) {
    auto operations = [] {
        const FileLayerControl& f = FileLayer();
        return f.opens + f.reads + f.writes + f.seeks + f.closes + f.deletes;
    };
    test::WorkDir work(test::NumberedRecords(100));
    long startUp = 0;
    {
        test::Run run;
        test::SkipTitle(run.keys);
        ResetFileLayer();
        ASSERT_TRUE(run.In(work.dir.path()).scriptEnded);
        startUp = operations();
    }
    test::Run run;
    test::SkipTitle(run.keys).Ext(kScanPgDn).Ext(kScanAltX);
    ResetFileLayer();
    FileLayer().failAfter = startUp;  // the first operation of PgDn
    FileLayer().failErrno = EIO;
    test::RunResult r = run.In(work.dir.path());
    ResetFileLayer();
    EXPECT_EQ(r.status, DosErrorFromErrno(EIO));
    EXPECT_EQ(r.message.rfind("Runtime error ", 0), 0u) << r.message;
    EXPECT_NE(r.message.find("MELQ01.qdn"), std::string::npos) << r.message;
    EXPECT_EQ(CharAt(run.program->console, 1, 2), 0xC9);  // the screen stays
    EXPECT_FALSE(run.keys.breakChecking);
}

}  // namespace
}  // namespace fehrest
