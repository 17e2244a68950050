// The level positions: the search for shown entries against a plain walk, the
// classes against the level filter, and the keys of the main window and of
// result windows with the positions against the same keys reading entry by
// entry, on an index of every kind of mark under every setting of the Range
// box.
#include "browser/level_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "browser/browse_window.h"
#include "browser/index_store.h"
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

void PressBoth(Browser& a, Browser& b, std::uint8_t scan) {
    a.Press(scan);
    b.Press(scan);
}

// The entries, the first `slots` slots and the screen alike.
void ExpectSameState(const Browser& positioned, const Browser& walking, int slots,
                     const std::string& where) {
    const BrowserState &a = positioned.p->browser, &b = walking.p->browser;
    ExpectSameEntry(a.currentEntry, b.currentEntry, where + ": current entry");
    ExpectSameEntry(a.previousEntry, b.previousEntry, where + ": previous entry");
    EXPECT_EQ(a.currentSlot, b.currentSlot) << where;
    for (int s = 0; s < slots; ++s) {
        EXPECT_EQ(a.slots[s].current, b.slots[s].current) << where << " slot " << s;
        EXPECT_EQ(a.slots[s].firstShown, b.slots[s].firstShown) << where << " slot " << s;
        EXPECT_EQ(a.slots[s].lastShown, b.slots[s].lastShown) << where << " slot " << s;
        EXPECT_EQ(FilePosition(a.slots[s].file), FilePosition(b.slots[s].file))
            << where << " slot " << s;
    }
    EXPECT_EQ(positioned.p->console.cells, walking.p->console.cells) << where;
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
            if (k > 0) PressBoth(positioned, walking, keys[k - 1]);
            ExpectSameState(positioned, walking, 1, where);
            if (HasFailure()) return;
        }
    }
}

// A result window's classes may name no record: such an entry shows where
// the entry read before it showed, in whichever direction the reading goes.
TEST(LevelPositions, ShownResultsMatchAWalk) {
    std::mt19937 random(5);
    for (int count : {1, 64, 65, 300}) {
        LevelPositions t;
        for (int n = 0; n < count; ++n) {
            const int pick = static_cast<int>(random() % 10);
            t.classes.push_back(static_cast<std::uint8_t>(pick < 3   ? kNoRecordClass
                                                          : pick < 4 ? random() % 21
                                                                     : 0));
        }
        for (int n = 100; n < std::min(count, 250); ++n) t.classes[n] = kNoRecordClass;
        ASSERT_TRUE(FinishLevelPositions(t, true));
        for (std::uint32_t shown : {0u, 1u, ~1u & ~kNoRecordBit, 1u << 20})
            for (bool before : {false, true})
                for (int from = -1; from <= count; ++from) {
                    auto shows = [&](int n, bool last) {
                        return t.classes[n] == kNoRecordClass ? last : (shown >> t.classes[n] & 1);
                    };
                    bool last = before, found = false;
                    int next = std::max(from, 0);
                    for (; next < count; ++next)
                        if ((last = shows(next, last))) break;
                    bool carried = before;
                    EXPECT_EQ(NextShownResult(t, shown, from, carried), next)
                        << count << " " << from;
                    EXPECT_EQ(carried, last) << count << " " << from;
                    last = before;
                    int previous = std::min(from, count - 1);
                    for (; previous >= 0 && !found; --previous)
                        found = last = shows(previous, last);
                    if (found) ++previous;
                    carried = before;
                    EXPECT_EQ(PreviousShownResult(t, shown, from, carried), previous)
                        << count << " " << from;
                    EXPECT_EQ(carried, last) << count << " " << from;
                }
        for (int from = 0; from < count; from += 7)
            for (int to = from; to < count; to += 11) {
                int lastRecord = to, firstRecord = from;
                while (lastRecord >= from && t.classes[lastRecord] == kNoRecordClass) --lastRecord;
                while (firstRecord <= to && t.classes[firstRecord] == kNoRecordClass) ++firstRecord;
                EXPECT_EQ(LastRecordEntry(t, from, to), lastRecord < from ? -1 : lastRecord);
                EXPECT_EQ(FirstRecordEntry(t, from, to), firstRecord > to ? -1 : firstRecord);
            }
    }
    LevelPositions index;
    index.classes = {0, kNoRecordClass};
    EXPECT_FALSE(FinishLevelPositions(index));  // the index's own never name no record
}

// Result files of every shape the keys meet: entries over the whole index in
// both kinds, hidden runs longer than a block, runs naming no record (before
// the index, just past it, far past it) after shown and after hidden entries,
// and a short last entry, in a file of a few entries and in one of more than
// one read takes.
std::vector<std::string> ResultFiles(int records) {
    auto entry = [](std::int64_t record, std::uint8_t mark, std::uint8_t kind) {
        std::string bytes;
        const auto r = static_cast<std::uint32_t>(record);
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(r >> (8 * i) & 0xFF);
        return bytes + static_cast<char>(mark) + static_cast<char>(kind);
    };
    std::mt19937 random(3);
    std::vector<std::string> files;
    std::string mixed;
    for (int i = 0; i < 900; ++i) {
        const int pick = static_cast<int>(random() % 40);
        const std::int64_t record = pick == 0   ? -5
                                    : pick == 1 ? records
                                    : pick == 2 ? 2000000000
                                                : static_cast<std::int64_t>(random() % records);
        mixed += entry(record, "*/.= "[random() % 5], static_cast<std::uint8_t>(1 + random() % 2));
    }
    files.push_back(mixed);
    std::string runs;
    for (int run = 0; run < 12; ++run) {
        const int length = run % 3 == 0 ? 150 : 1 + static_cast<int>(random() % 5);
        const bool noRecord = run % 2 == 1;
        const int first = static_cast<int>(random() % records);
        for (int i = 0; i < length; ++i)
            runs += entry(noRecord ? records + i : (first + i) % records, '=', 1);
    }
    files.push_back(runs);
    files.push_back(mixed.substr(0, 6 * 200 + 3));  // cut inside an entry
    std::string longer;  // more entries than one read of the file takes, cut inside the last
    for (int i = 0; i < 10; ++i) longer += mixed;
    files.push_back(longer + mixed.substr(0, 2));
    std::string none;
    for (int i = 0; i < 130; ++i) none += entry(-1 - i, '*', 2);
    files.push_back(none + entry(0, '*', 2) + none);
    return files;
}

struct ResultBrowser : Browser {
    std::string path;
    ResultBrowser(const std::string& index, const LevelSets& sets, bool positioned,
                  const std::string& result)
        : Browser(index, sets, positioned), path(result) {
        WindowSlot& slot = p->browser.slots[1];
        OpenFile(slot.file, path, OpenMode::kRead);
        slot.fullPath = path;
        slot.entryCount = static_cast<std::int32_t>((FileSize(slot.file) - 512) / 6);
        p->browser.windowCount = 1;
        p->browser.currentSlot = 1;
        SeekEntry(*p, 1, 0);
        DrawWindow(*p);
    }
    // The file as another program leaves it, read again from its name, from
    // where its position was (inside an entry, after a short last one).
    void Reopen() {
        if (p->browser.currentSlot == 0) return;
        WindowSlot& slot = p->browser.slots[p->browser.currentSlot];
        const std::int64_t at = FilePosition(slot.file);
        CloseFile(slot.file);
        OpenFile(slot.file, path, OpenMode::kRead);
        SeekFile(slot.file, at);
    }
};

TEST(LevelPositions, ResultWindowKeysLeaveWhatReadingEntryByEntryLeaves) {
    test::TempDir dir;
    const std::string index = dir.File("MELQ01.qdn");
    const std::vector<test::Record> records = MixedIndex();
    test::WriteIndexFile(index, records);
    const std::uint8_t keys[] = {kScanDown, kScanPgDn, kScanPgDn, kScanUp,   kScanPgUp, kScanPgDn,
                                 kScanPgDn, kScanPgDn, kScanPgDn, kScanPgDn, kScanUp,   kScanPgUp,
                                 kScanF6,   kScanF6,   kScanPgUp, kScanDown, kScanPgDn, kScanPgDn,
                                 kScanPgDn, kScanPgDn, kScanPgDn, kScanUp,   kScanUp,   kScanPgUp,
                                 kScanPgUp, kScanPgUp, kScanHome, kScanPgDn, kScanUp,   kScanDown};
    const std::vector<std::string> files = ResultFiles(static_cast<int>(records.size()));
    test::WriteResultFile(dir.File("header"), "x", {});
    const std::string header = test::ReadFile(dir.File("header"));
    std::size_t used = 0;
    for (std::size_t f = 0; f < files.size(); ++f)
        for (const LevelSets& sets : EveryRangeSetting()) {
            const std::string result = dir.File("Srch1.QD$");
            test::WriteFile(result, header + files[f]);
            ResultBrowser positioned(index, sets, true, result),
                walking(index, sets, false, result);
            const std::string setting =
                "file " + std::to_string(f) + " " + sets.levelSet.str() + "|" + sets.extraSet.str();
            for (std::size_t k = 0; k <= std::size(keys); ++k) {
                const std::string where = setting + " after " + std::to_string(k) + " keys";
                if (k == std::size(keys) / 2) {
                    // The file grows under the window, then is replaced by
                    // another of the same size.
                    std::ofstream(result, std::ios::app | std::ios::binary) << files[1];
                    positioned.Reopen();
                    walking.Reopen();
                    PressBoth(positioned, walking, kScanPgUp);
                    std::string replaced = test::ReadFile(result);
                    std::reverse(replaced.begin() + 512, replaced.end());
                    test::WriteFile(result + ".new", replaced);
                    std::filesystem::rename(result + ".new", result);
                    positioned.Reopen();
                    walking.Reopen();
                }
                if (k > 0) PressBoth(positioned, walking, keys[k - 1]);
                ExpectSameState(positioned, walking, 2, where);
                if (HasFailure()) return;
            }
            used += !positioned.p->browser.slots[1].levelPositions.classes.empty();
        }
    // Settings that hide nothing the window holds read it entry by entry.
    EXPECT_GT(used, 3 * files.size() * EveryRangeSetting().size() / 4);
}

}  // namespace
}  // namespace fehrest
