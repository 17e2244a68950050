// The menu inside the whole program: what the main loop does with the pair the
// menu leaves (a redraw after a toggle, the end after Exit, nothing after an
// empty visit), and that the Range marks keep their state between visits.
#include <gtest/gtest.h>

#include <string>

#include "console/keyboard.h"
#include "support/scenario.h"

namespace fehrest::test {
namespace {

constexpr std::uint8_t kEsc = 27;

const std::vector<Record> kIndex{
    {"main one", '*', 1, 0, 0}, {"sub one", '/', 1, 1, 0}, {"part one", '.', 1, 1, 1},
    {"main two", '*', 2, 0, 0}, {"sub two", '/', 2, 1, 0},
};

bool RowHolds(const Console& c, int row, const std::string& text) {
    return RowBytes(c, row).find(text) != std::string::npos;
}

TEST(MenuScenario, ATogglesRedrawWhenTheMenuCloses) {
    WorkDir work(kIndex);
    test::Run run;
    SkipTitle(run.keys).Key(kEsc).Ext(kScanDown).Text("h").Key(kEsc).Key(kEsc);
    RunResult r = run.In(work.dir.path());
    ASSERT_TRUE(r.scriptEnded) << r.message;
    const Console& c = run.program->console;
    EXPECT_TRUE(RowHolds(c, 3, "sub one"));
    EXPECT_TRUE(RowHolds(c, 4, "part one"));
    EXPECT_TRUE(RowHolds(c, 5, "sub two"));
    for (int row = 3; row <= 23; ++row) EXPECT_FALSE(RowHolds(c, row, "main")) << row;
    EXPECT_EQ(c.stackDepth, 0);
}

TEST(MenuScenario, TheRangeMarksStayBetweenVisits) {
    WorkDir work(kIndex);
    test::Run run;
    SkipTitle(run.keys).Key(kEsc).Ext(kScanDown).Text("t").Key(kEsc).Key(kEsc);
    run.keys.Key(kEsc).Ext(kScanDown);
    RunResult r = run.In(work.dir.path());
    ASSERT_TRUE(r.scriptEnded) << r.message;
    const Console& c = run.program->console;
    EXPECT_EQ(RowBytes(c, 4, 58, 62), " [*] ");
    EXPECT_EQ(RowBytes(c, 5, 58, 62), " [ ] ");
    EXPECT_EQ(run.program->levels.levelSet.str(), ".-*---");
}

TEST(MenuScenario, AVisitWithoutAChoiceLeavesTheScreenAsItWas) {
    WorkDir work(kIndex);
    test::Run before;
    SkipTitle(before.keys);
    ASSERT_TRUE(before.In(work.dir.path()).scriptEnded);
    test::Run run;
    SkipTitle(run.keys).Key(kEsc).Ext(kScanLeft).Ext(kScanDown).Ext(kScanDown).Key(kEsc).Key(kEsc);
    ASSERT_TRUE(run.In(work.dir.path()).scriptEnded);
    // The same characters in the same colours; a blank's foreground, which the
    // message line takes from whatever drew last, does not show.
    const Console& after = run.program->console;
    const Console& plain = before.program->console;
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(CharAt(after, x, y), CharAt(plain, x, y)) << x << "," << y;
            const int shown = CharAt(plain, x, y) == ' ' ? 0xF0 : 0xFF;
            ASSERT_EQ(AttrAt(after, x, y) & shown, AttrAt(plain, x, y) & shown) << x << "," << y;
        }
    EXPECT_TRUE(run.program->loop.menuCommand.empty());
}

TEST(MenuScenario, ExitOnTheBarEndsTheRun) {
    WorkDir work(kIndex);
    test::Run run;
    SkipTitle(run.keys).Key(kEsc).Ext(kScanRight).Key(13);
    RunResult r = run.In(work.dir.path());
    EXPECT_FALSE(r.scriptEnded);
    EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace fehrest::test
