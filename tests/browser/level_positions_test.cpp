// The level positions: the search for shown entries against a plain walk, the
// classes against the level filter, and the keys of the main window with the
// positions against the same keys reading entry by entry, on an index of every
// kind of mark under every setting of the Range box.
#include "browser/level_positions.h"

#include <gtest/gtest.h>

#include <random>

#include "browser/level_filter.h"
#include "platform/headless_backend.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

TEST(LevelPositions, NextAndPreviousShownMatchAWalk) {
    std::mt19937 random(7);
    for (int count : {0, 1, 63, 64, 65, 200, 1000}) {
        LevelPositions t;
        for (int n = 0; n < count; ++n)
            t.classes.push_back(static_cast<std::uint8_t>(random() % 40 == 0 ? random() % 21 : 0));
        ASSERT_TRUE(FinishLevelPositions(t));
        for (std::uint32_t shown : {0u, 1u, ~1u, 1u << 20, ~0u}) {
            for (int from = -1; from <= count; ++from) {
                int next = std::max(from, 0);
                while (next < count && !(shown >> t.classes[next] & 1)) ++next;
                int previous = std::min(from, count - 1);
                while (previous >= 0 && !(shown >> t.classes[previous] & 1)) --previous;
                EXPECT_EQ(NextShownEntry(t, shown, from), next) << count << " " << from;
                EXPECT_EQ(PreviousShownEntry(t, shown, from), previous) << count << " " << from;
            }
        }
    }
    LevelPositions bad;
    bad.classes = {0, kLevelClasses};
    EXPECT_FALSE(FinishLevelPositions(bad));
    EXPECT_TRUE(bad.classes.empty());
}

// Every setting of the Range box: each of the three title levels and the two
// kinds of line on or off, in the places toggling leaves them.
std::vector<LevelSets> EveryRangeSetting() {
    std::vector<LevelSets> all;
    for (int bits = 0; bits < 32; ++bits) {
        LevelSets s;
        s.levelSet = "------";
        s.extraSet = "--";
        const char titles[] = {'.', '/', '*'};
        for (int i = 0; i < 3; ++i)
            if (bits >> i & 1) s.levelSet[i] = titles[i];
        if (bits & 8) s.extraSet[0] = ' ';
        if (bits & 16) s.extraSet[1] = '=';
        all.push_back(s);
    }
    return all;
}

TEST(LevelPositions, ClassesShowWhatTheFilterShows) {
    for (const LevelSets& sets : EveryRangeSetting()) {
        const LevelTable levels = LevelTableOf(sets);
        const std::optional<std::uint32_t> shown = ShownClasses(sets);
        ASSERT_TRUE(shown);
        for (int mark = 0; mark < 256; ++mark)
            for (auto [sub, part] : {std::pair{0, 0}, {0, 4}, {2, 0}, {2, 4}, {-1, 0}}) {
                const std::uint8_t c = LevelClassOf(static_cast<std::uint8_t>(mark), sub, part);
                EXPECT_EQ((*shown >> c & 1) != 0,
                          IsVisible(levels, static_cast<std::uint8_t>(mark), sub, part))
                    << sets.levelSet.str() << "|" << sets.extraSet.str() << " mark " << mark;
            }
    }
    // Sets the menus never make: the classes cannot tell what they show.
    LevelSets odd;
    odd.levelSet = "*#----";
    EXPECT_FALSE(ShownClasses(odd));
    odd = LevelSets{};
    odd.extraSet = " *";
    EXPECT_FALSE(ShownClasses(odd));
}

// An index of runs of every kind of mark (a damaged one's among them) and of
// numbers that make each title level.
std::vector<test::Record> MixedIndex() {
    std::mt19937 random(11);
    const char marks[] = {'*', '/', '.', '=', ' ', '-', '#'};
    std::vector<test::Record> records;
    while (records.size() < 700) {
        const char mark = marks[random() % 7];
        const int sub = random() % 3 == 0 ? 0 : 1 + static_cast<int>(random() % 3);
        const int part = random() % 2 == 0 ? 0 : 1 + static_cast<int>(random() % 3);
        const int run = 1 + static_cast<int>(random() % (random() % 4 == 0 ? 90 : 4));
        for (int i = 0; i < run; ++i)
            records.push_back({"entry " + std::to_string(records.size()), mark,
                               static_cast<int>(records.size() / 50), sub, part});
    }
    return records;
}

struct Browser {
    HeadlessBackend keys;
    std::unique_ptr<Program> p;
    Browser(const std::string& index, const LevelSets& sets, bool positioned) {
        p = test::ProgramOnIndex(index, &keys);
        p->levels = sets;
        if (!positioned) p->browser.levelPositions = LevelPositions{};
    }
    void Press(std::uint8_t scan) {
        keys.Ext(scan);
        test::RunLoopUntilKeysEnd(*p);
    }
};

void ExpectSameEntry(const IndexEntry& a, const IndexEntry& b, const std::string& where) {
    EXPECT_EQ(a.title, b.title) << where;
    EXPECT_EQ(a.levelMark, b.levelMark) << where;
    EXPECT_EQ(a.mainText, b.mainText) << where;
    EXPECT_EQ(a.subText, b.subText) << where;
    EXPECT_EQ(a.partText, b.partText) << where;
    EXPECT_EQ(a.mainNo, b.mainNo) << where;
    EXPECT_EQ(a.subNo, b.subNo) << where;
    EXPECT_EQ(a.partNo, b.partNo) << where;
    EXPECT_EQ(a.index, b.index) << where;
    EXPECT_EQ(a.hitMark, b.hitMark) << where;
}

TEST(LevelPositions, KeysLeaveWhatReadingEntryByEntryLeaves) {
    test::TempDir dir;
    const std::string index = dir.File("MELQ01.qdn");
    test::WriteIndexFile(index, MixedIndex());
    const std::uint8_t keys[] = {kScanDown, kScanDown, kScanPgDn, kScanPgDn, kScanUp,
                                 kScanPgUp, kScanPgDn, kScanPgDn, kScanPgDn, kScanPgDn,
                                 kScanPgDn, kScanPgDn, kScanPgDn, kScanUp,   kScanPgUp,
                                 kScanPgUp, kScanDown, kScanHome, kScanPgDn, kScanUp};
    for (const LevelSets& sets : EveryRangeSetting()) {
        Browser positioned(index, sets, true), walking(index, sets, false);
        ASSERT_FALSE(positioned.p->browser.levelPositions.classes.empty());
        const std::string setting = sets.levelSet.str() + "|" + sets.extraSet.str();
        for (std::size_t k = 0; k <= std::size(keys); ++k) {
            const std::string where = setting + " after " + std::to_string(k) + " keys";
            if (k > 0) {
                positioned.Press(keys[k - 1]);
                walking.Press(keys[k - 1]);
            }
            const BrowserState &a = positioned.p->browser, &b = walking.p->browser;
            ExpectSameEntry(a.currentEntry, b.currentEntry, where + ": current entry");
            ExpectSameEntry(a.previousEntry, b.previousEntry, where + ": previous entry");
            EXPECT_EQ(a.slots[0].current, b.slots[0].current) << where;
            EXPECT_EQ(a.slots[0].firstShown, b.slots[0].firstShown) << where;
            EXPECT_EQ(a.slots[0].lastShown, b.slots[0].lastShown) << where;
            EXPECT_EQ(FilePosition(a.slots[0].file), FilePosition(b.slots[0].file)) << where;
            EXPECT_EQ(positioned.p->console.cells, walking.p->console.cells) << where;
            if (HasFailure()) return;
        }
    }
}

}  // namespace
}  // namespace fehrest
