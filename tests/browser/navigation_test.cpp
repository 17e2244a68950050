// The navigation keys through the real main loop: key sequences and the first
// and last entries shown after them, the lit arrow, the limits where a key does
// nothing (and no redraw follows), the horizontal scroll and the thumb.
#include <gtest/gtest.h>

#include "app/main_loop.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

using test::Record;

// Records and LevelSetOf both choose by this value, so a new fixture needs a look at each of them.
// Without its own case in Records it gets an empty list, and LevelSetOf gives it the set that
// hides part titles.
enum Fixture { kHundredMains, kPartsHidden, kLeadingHidden };

// kPartsHidden: entry 0 a main title, then every third entry a sub title and
// the others part titles, with part titles switched off: entries 0, 3, ..., 99
// are shown. kLeadingHidden: two hidden part titles before two sub titles.
std::vector<Record> Records(Fixture f) {
    std::vector<Record> records;
    switch (f) {
        case kHundredMains:
            return test::NumberedRecords(100);
        case kPartsHidden:
            records.push_back({"main", '*', 1, 0, 0});
            // Multiples of 3 up to 99 make 33 sub titles, so with entry 0 there are 34 shown
            // entries and the n-th of them, counted from 0, has index 3n. The expected numbers of
            // the hidden cases rest on this.
            for (int i = 1; i < 100; ++i) {
                if (i % 3 == 0)
                    records.push_back({"sub " + std::to_string(i), '/', 1, i, 0});
                else
                    records.push_back({"part " + std::to_string(i), '.', 1, i, 1});
            }
            return records;
        case kLeadingHidden:
            return {
                {"p", '.', 1, 1, 1}, {"p", '.', 1, 1, 2}, {"s", '/', 1, 2, 0}, {"s", '/', 1, 3, 0}};
    }
    return records;
}

const char* LevelSetOf(Fixture f) {
    // The first set contains the '.' of the part titles, the second does not, and that is what
    // hides them.
    return f == kHundredMains ? "./*---" : "/*----";
}

// Members are destroyed in reverse order, so the program goes first, then the key script it was
// given a pointer to, then the directory that holds its index file. Keep p declared last.
struct Browser {
    test::TempDir dir;
    HeadlessBackend keys;
    std::unique_ptr<Program> p;

    explicit Browser(Fixture f) {
        test::WriteIndexFile(dir.File("MELQ01.qdn"), Records(f));
        p = test::ProgramOnIndex(dir.File("MELQ01.qdn"), &keys);
        // Set before the loop runs, so that the first draw already leaves out the hidden levels.
        p->levels.levelSet = LevelSetOf(f);
    }
    // Queues the whole sequence as extended keys and then runs the loop until the script is used
    // up. An empty sequence still runs the loop, which is how the "start" cases see the first
    // screen.
    void Press(const std::vector<std::uint8_t>& scans) {
        for (std::uint8_t s : scans) keys.Ext(s);
        test::RunLoopUntilKeysEnd(*p);
    }
    const WindowSlot& Main() const { return p->browser.slots[0]; }
    // Which arrow the last redraw lit: 0 none, 1 down, 2 up.
    int LitArrow() const {
        const std::uint8_t lit = Attr(4, 3);
        // The up arrow is in row 3 and the down arrow in row 23 of column 80. Up is looked at
        // first, so it would win if both were lit.
        if (AttrAt(p->console, 80, 3) == lit) return 2;
        if (AttrAt(p->console, 80, 23) == lit) return 1;
        return 0;
    }
};

std::vector<std::uint8_t> Repeat(std::uint8_t scan, int n) {
    return std::vector<std::uint8_t>(n, scan);
}
// Takes the first list by value, so the keys stored in a test case are not changed when one more
// is appended.
std::vector<std::uint8_t> Then(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Navigation, KeySequences) {
    struct Case {
        const char* what;
        Fixture fixture;
        std::vector<std::uint8_t> keys;
        // Indexes into the whole list of records, hidden ones included, and both ends are
        // inclusive.
        std::int32_t first, last;
        int arrow;
    };
    // A full window has 21 entries, 0 to 20. PgDn makes the last shown entry the first one, so the
    // tops run 0, 20, 40, 60, 80, and then 99, because page 80 ends at 99. PgUp goes back 20 shown
    // entries: from 99 to 79, or with parts hidden from 99 to 99 - 20 * 3 = 39. From 10 it stops
    // at 0. A refused key leaves the arrow of the redraw before it, so Down at the end still
    // expects 1.
    const Case cases[] = {
        {"start", kHundredMains, {}, 0, 20, 0},
        {"Home at the top", kHundredMains, {kScanHome}, 0, 20, 0},
        {"Up at the top", kHundredMains, {kScanUp}, 0, 20, 0},
        {"PgUp at the top", kHundredMains, {kScanPgUp}, 0, 20, 0},
        {"Down", kHundredMains, {kScanDown}, 1, 21, 1},
        {"Down, Up", kHundredMains, {kScanDown, kScanUp}, 0, 20, 2},
        {"Down, Home", kHundredMains, {kScanDown, kScanHome}, 0, 20, 2},
        {"PgDn keeps the last line", kHundredMains, {kScanPgDn}, 20, 40, 1},
        {"PgDn to the last page", kHundredMains, Repeat(kScanPgDn, 4), 80, 99, 1},
        {"PgDn at the end", kHundredMains, Repeat(kScanPgDn, 5), 99, 99, 1},
        {"PgDn at the end twice", kHundredMains, Repeat(kScanPgDn, 6), 99, 99, 1},
        {"Down at the end", kHundredMains, Then(Repeat(kScanPgDn, 5), {kScanDown}), 99, 99, 1},
        {"PgUp keeps the first line", kHundredMains, {kScanPgDn, kScanPgDn, kScanPgUp}, 20, 40, 2},
        {"PgUp near the top", kHundredMains, Then(Repeat(kScanDown, 10), {kScanPgUp}), 0, 20, 2},
        {"PgUp from the end", kHundredMains, Then(Repeat(kScanPgDn, 5), {kScanPgUp}), 79, 99, 2},
        {"End does nothing", kHundredMains, {kScanEnd}, 0, 20, 0},
        {"hidden: start", kPartsHidden, {}, 0, 60, 0},
        {"hidden: Down skips to a shown entry", kPartsHidden, {kScanDown}, 3, 63, 1},
        {"hidden: PgDn", kPartsHidden, {kScanPgDn}, 60, 99, 1},
        {"hidden: Up over hidden entries", kPartsHidden, {kScanPgDn, kScanUp}, 57, 99, 2},
        {"hidden: PgUp counts shown entries",
         kPartsHidden,
         {kScanPgDn, kScanPgDn, kScanPgUp},
         39,
         99,
         2},
        {"hidden: Up with none shown before", kLeadingHidden, {kScanUp}, 2, 3, 2},
    };
    for (const Case& c : cases) {
        Browser b(c.fixture);
        b.Press(c.keys);
        EXPECT_EQ(b.Main().firstShown, c.first) << c.what;
        EXPECT_EQ(b.Main().lastShown, c.last) << c.what;
        EXPECT_EQ(b.LitArrow(), c.arrow) << c.what;
    }
}

// A key whose condition fails reads nothing: no redraw follows.
TEST(Navigation, RefusedKeysCauseNoRedraw) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> before;
        std::uint8_t key;
    };
    // The keys in "before" bring the browser to the limit where the last key is refused. The
    // scroll offset starts at 22, so 21 Lefts leave it at 1.
    const Case cases[] = {
        {"Home at the top", {}, kScanHome},
        {"Up at the top", {}, kScanUp},
        {"PgUp at the top", {}, kScanPgUp},
        {"Right at the start value", {}, kScanRight},
        {"Down at the end", Repeat(kScanPgDn, 5), kScanDown},
        {"Left at 1", Repeat(kScanLeft, 21), kScanLeft},
    };
    for (const Case& c : cases) {
        Browser without(kHundredMains);
        // The counter is cleared after the browser is built, so only the reads of the loop are
        // compared. Both runs include the first draw, and any difference comes from the one extra
        // key.
        ResetFileLayer();
        without.Press(c.before);
        // Copied out here because the next reset clears the counter for the second run.
        long readsBefore = FileLayer().reads;

        Browser with(kHundredMains);
        ResetFileLayer();
        with.Press(Then(c.before, {c.key}));
        EXPECT_EQ(FileLayer().reads, readsBefore) << c.what;
    }
    ResetFileLayer();
}

TEST(Navigation, HorizontalScrollMovesSubTitlesOnly) {
    std::string title;
    // The letters B to Z repeat every 25 bytes. Offsets 1 to 22 therefore each show different
    // text, and a row drawn at a wrong offset in that range cannot match by chance.
    for (int i = 0; i < 97; ++i) title += static_cast<char>('A' + 1 + i % 25);  // no 0x41
    test::TempDir dir;
    test::WriteIndexFile(dir.File("MELQ01.qdn"), {{title, '*', 1, 0, 0}, {title, '/', 1, 1, 0}});
    struct Case {
        int lefts, rights;
        int offset;
    };
    // The offset starts at 22, its upper limit, so 5 Lefts and 2 Rights give 22 - 5 + 2 = 19.
    // Lefts beyond 1 are not remembered: after 30 of them, 3 Rights give 1 + 3 = 4.
    const Case cases[] = {{0, 1, 22}, {1, 0, 21}, {5, 2, 19}, {21, 0, 1}, {30, 0, 1}, {30, 3, 4}};
    for (const Case& c : cases) {
        HeadlessBackend keys;
        auto p = test::ProgramOnIndex(dir.File("MELQ01.qdn"), &keys);
        for (int i = 0; i < c.lefts; ++i) keys.Ext(kScanLeft);
        for (int i = 0; i < c.rights; ++i) keys.Ext(kScanRight);
        test::RunLoopUntilKeysEnd(*p);
        EXPECT_EQ(p->layout.scrollOffset, c.offset);
        std::string stored = test::IndexRecordBytes({title, '*', 1, 0, 0}).substr(0, 98);
        // Columns 3 to 78 hold 76 bytes. The main title stays at the start offset 22, which is
        // index 21, whatever keys were pressed.
        EXPECT_EQ(test::RowBytes(p->console, 3, 3, 78), stored.substr(21, 76));
        // The offset counts from 1 and substr from 0, hence the minus 1.
        EXPECT_EQ(test::RowBytes(p->console, 4, 3, 78), stored.substr(c.offset - 1, 76));
    }
}

TEST(Navigation, ThumbRunsFromRowFourToRowTwentyTwo) {
    struct Case {
        int pageDowns;
        std::int32_t first;
        int row;
    };
    // Each PgDn moves 20 entries, so 25 of them reach 500. After 49 the top is 980 and the page
    // ends at 999, which the 50th makes the top. Rows 4 to 22 are 18 steps apart, and entry 500 of
    // 999 is about halfway, 9 steps down, in row 13.
    const Case cases[] = {{0, 0, 4}, {25, 500, 13}, {50, 999, 22}};
    for (const Case& c : cases) {
        test::TempDir dir;
        test::WriteIndexFile(dir.File("MELQ01.qdn"), test::NumberedRecords(1000));
        HeadlessBackend keys;
        auto p = test::ProgramOnIndex(dir.File("MELQ01.qdn"), &keys);
        for (int i = 0; i < c.pageDowns; ++i) keys.Ext(kScanPgDn);
        test::RunLoopUntilKeysEnd(*p);
        EXPECT_EQ(p->browser.slots[0].firstShown, c.first);
        // Rows 3 and 23 belong to the arrows and are left out. Checking all the rows between them
        // also shows that no second thumb is left from an earlier redraw.
        for (int row = 4; row <= 22; ++row) {
            EXPECT_EQ(CharAt(p->console, 80, row), row == c.row ? 0x04 : 0xB0) << row;
            EXPECT_EQ(AttrAt(p->console, 80, row), Attr(1, 3)) << row;
        }
    }
}

}  // namespace
}  // namespace fehrest
