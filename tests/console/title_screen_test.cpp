// The title screen: both pages as drawn, the poll limits and their time, and
// the keys that end a page (typed ahead, extended, several at once).
#include "console/title_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/headless_backend.h"

namespace fehrest {
namespace {

// With the default start, index 0 of the result is column 1, so an index is one less than its
// column.
std::string Row(const Console& c, int row, int from = 1, int to = 80) {
    std::string s;
    for (int x = from; x <= to; ++x) s += static_cast<char>(CharAt(c, x, row));
    return s;
}

struct TitleScreen : ::testing::Test {
    Console c;
    Keyboard k;
    HeadlessBackend keys;
    void SetUp() override { c.backend = &keys; }

    // Expects the frame on rows 1 to 24 with row 25 blank below it. For row 25 only the background
    // is compared, since the foreground of a blank cannot be seen.
    void ExpectFrame() {
        EXPECT_EQ(CharAt(c, 1, 1), 0xC9);
        EXPECT_EQ(CharAt(c, 80, 1), 0xBB);
        EXPECT_EQ(CharAt(c, 1, 24), 0xC8);
        EXPECT_EQ(CharAt(c, 80, 24), 0xBC);
        for (int x = 2; x <= 79; ++x) {
            EXPECT_EQ(CharAt(c, x, 1), 0xCD);
            EXPECT_EQ(CharAt(c, x, 24), 0xCD);
        }
        for (int y = 2; y <= 23; ++y) {
            EXPECT_EQ(CharAt(c, 1, y), 0xBA);
            EXPECT_EQ(CharAt(c, 80, y), 0xBA);
            EXPECT_EQ(AttrAt(c, 80, y), Attr(14, 1));
        }
        EXPECT_EQ(Row(c, 25), std::string(80, ' '));
        for (int x = 1; x <= 80; ++x) EXPECT_EQ(AttrAt(c, x, 25) >> 4, 1);
    }
};

// Page one as it stands while it waits: the screen at the first poll.
struct SnapshotAtFirstPoll final : Backend {
    // Does the real work. The wrapper only adds the snapshot and passes every call on, so scripted
    // keys and pauses act as they do without it.
    HeadlessBackend keys;
    std::optional<ScreenSnapshot> snapshot;

    void Show(const ScreenView& c) override { keys.Show(c); }
    bool KeyWaiting(const ScreenView& c) override {
        // Only the first poll fills the snapshot, because later polls find it set. The cells have
        // to be copied, as the view shows a screen that page two draws over.
        if (!snapshot) std::copy_n(c.cells, kScreenBytes, snapshot.emplace().begin());
        return keys.KeyWaiting(c);
    }
    KeyEvent ReadKey(const ScreenView& c) override { return keys.ReadKey(c); }
    void Pause(int us) override { keys.Pause(us); }
    void Bell() override { keys.Bell(); }
    bool BreakChecking() override { return keys.BreakChecking(); }
    void SetBreakChecking(bool on) override { keys.SetBreakChecking(on); }
    void Restore() override { keys.Restore(); }
};

TEST(TitlePages, LogotypeRowsSpellTheNameInShadeBlocks) {
    Console c;
    Keyboard k;
    SnapshotAtFirstPoll keys;
    // One key for each page, so the test does not have to wait out either count. The first is
    // already waiting at the first poll, which comes after page one has been drawn.
    keys.keys.Key(' ').Key(' ');
    c.backend = &keys;
    ShowTitleScreen(c, k);
    // An ASSERT and not an EXPECT, since the test must stop here if no poll took place: reading an
    // empty optional below would be undefined.
    ASSERT_TRUE(keys.snapshot);
    // The saved cells go into a console of their own so that the same cell readers work on them.
    Console page;
    page.cells = *keys.snapshot;

    for (int row = 2; row <= 23; ++row) {
        std::string inside = Row(page, row, 2, 79);
        // The letters may use rows 10 to 18 and columns 4 to 74. Everything else inside the frame
        // has to be blank.
        bool logo = row >= 10 && row <= 18;
        for (int x = 2; x <= 79; ++x) {
            std::uint8_t ch = CharAt(page, x, row);
            if (!logo || x < 4 || x > 74) {
                EXPECT_EQ(ch, ' ') << x << "," << row;
            } else {
                EXPECT_TRUE(ch == ' ' || ch == 0xB1) << x << "," << row;
            }
        }
        if (logo) {
            // The cell checks above would also accept an empty logotype, so each of its rows must
            // hold at least one shade block.
            EXPECT_NE(inside.find('\xB1'), std::string::npos) << row;
        }
        EXPECT_EQ(AttrAt(page, 40, row), Attr(13, 1)) << row;
        EXPECT_EQ(AttrAt(page, 79, row), Attr(13, 1)) << row;
    }
    EXPECT_EQ(Row(page, 17), Row(page, 18));
    EXPECT_NE(Row(page, 16), Row(page, 17));
    EXPECT_EQ(CharAt(page, 1, 1), 0xC9);
    EXPECT_EQ(AttrAt(page, 1, 1), Attr(14, 1));
}

TEST_F(TitleScreen, TitlePageCentresThreeLines) {
    // Only one key is given. Page two then ends by its count, and its screen is still in the
    // console when the call returns.
    keys.Key(' ');
    ShowTitleScreen(c, k);  // page one ends on the key, page two counts out
    ExpectFrame();
    struct Line {
        int row, textBytes, fore;
    };
    const Line lines[] = {{11, 29, 12}, {14, 11, 11}, {17, 45, 10}};
    for (const Line& l : lines) {
        // The text is centred in 79 columns. All three widths are odd, so the rest divides evenly:
        // 29 bytes leave (79 - 29) / 2 = 25 on each side, 11 leave 34 and 45 leave 17.
        int side = (79 - l.textBytes) / 2;
        std::string row = Row(c, l.row, 1, 79);
        // Index 0 is the frame in column 1, so one blank less than "side" is expected on the left.
        // On the right the string ends at column 79, before the frame, and all of "side" is blank.
        EXPECT_EQ(row.substr(1, side - 1), std::string(side - 1, ' ')) << l.row;
        EXPECT_EQ(row.substr(side + l.textBytes), std::string(side, ' ')) << l.row;
        std::string text = row.substr(side, l.textBytes);
        // Both ends must be filled. Together with the blank sides this fixes the exact width and
        // place of the text.
        EXPECT_NE(text.front(), ' ');
        EXPECT_NE(text.back(), ' ');
        EXPECT_NE(text.find('\x8B'), std::string::npos) << "tatweel in line " << l.row;
        for (char ch : text)
            EXPECT_TRUE(static_cast<std::uint8_t>(ch) >= 0x80 || ch == ' ' || ch == '.');
        EXPECT_EQ(AttrAt(c, side + 1, l.row), Attr(l.fore, 1)) << l.row;
    }
    for (int row : {2, 10, 12, 13, 15, 16, 18, 23})
        EXPECT_EQ(Row(c, row, 2, 79), std::string(78, ' '));
}

TEST_F(TitleScreen, WithoutKeysEachPageWaitsItsCount) {
    ShowTitleScreen(c, k);
    EXPECT_EQ(keys.reads, 0);
    // The count is a lower bound, with room for one more poll on each page.
    EXPECT_GE(keys.polls, kLogoPolls + kTitlePolls);
    EXPECT_LE(keys.polls, kLogoPolls + kTitlePolls + 2);
    // About 1.5 s and 3 s of pauses, less the little the polls took here.
    const long long full = static_cast<long long>(kLogoPolls + kTitlePolls) * kPollMicroseconds;
    EXPECT_LE(keys.pausedMicros, full);
    // The time spent in the polls is taken off the pauses, so the sum may fall up to a tenth short
    // of the full time but may not exceed it.
    EXPECT_GE(keys.pausedMicros, full * 9 / 10);
    EXPECT_NEAR(kLogoPolls * kPollMicroseconds / 1e6, 1.5, 0.05);
}

TEST_F(TitleScreen, KeysEndThePages) {
    struct Case {
        const char* what;
        std::function<void(HeadlessBackend&)> script;
        // Counts only the polls that found no key, over both pages together.
        long pausedPolls;
        int keysLeft;
        KeyEvent lastRead;
    };
    // Each page takes at most one key. In the last case page one takes '1' and page two '2', so
    // '3' and PgDn stay in the script, where an extended key counts as one entry. In the second
    // case 100 empty polls come before the key, and page two then adds its full count.
    const Case cases[] = {
        {"a key waiting at the start ends page one; page two waits its count",
         [](HeadlessBackend& b) { b.Key('x'); },
         kTitlePolls,
         0,
         {'x', false}},
        {"a key during page one",
         [](HeadlessBackend& b) { b.NoKey(100).Key('x'); },
         100 + kTitlePolls,
         0,
         {'x', false}},
        {"an extended key is consumed whole",
         [](HeadlessBackend& b) { b.Ext(kScanF3).NoKey(5).Ext(kScanHome); },
         5,
         0,
         {kScanHome, true}},
        {"of several keys the first ends the wait, the rest stay",
         [](HeadlessBackend& b) { b.Key('1').Key('2').Key('3').Ext(kScanPgDn); },
         0,
         2,
         {'2', false}},
    };
    for (const Case& tc : cases) {
        HeadlessBackend b;
        tc.script(b);
        Console console;
        console.backend = &b;
        Keyboard kb;
        ShowTitleScreen(console, kb);
        // The polls that found no key, in pauses of a hundred polls each.
        const long long batches = tc.pausedPolls / kPollsPerPause;
        EXPECT_LE(b.pausedMicros, batches * kPollsPerPause * kPollMicroseconds) << tc.what;
        EXPECT_GE(b.pausedMicros, batches * kPollsPerPause * kPollMicroseconds * 9 / 10) << tc.what;
        EXPECT_EQ(static_cast<int>(b.script.size()), tc.keysLeft) << tc.what;
        // The keyboard keeps the last key it read, which shows which key ended the final wait.
        // When page two runs out its count, that is still the key of page one.
        EXPECT_EQ(kb.KeyCode, tc.lastRead.code) << tc.what;
        EXPECT_EQ(kb.KeyExtended, tc.lastRead.extended) << tc.what;
    }
}

}  // namespace
}  // namespace fehrest
