// The level totals remembered between runs: the text's strict form, and that a
// start-up uses them only for the very file they were counted from.
#include "browser/level_totals_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>

#include "app/startup.h"
#include "records/program.h"
#include "support/scenario.h"

namespace fehrest {
namespace {

using test::Record;

const FileStamp kStamp{2049, 77, 1120, 1700000000, 5, 1700000001, 6};

RememberedLevels Index(std::uint64_t inode, std::vector<std::uint8_t> classes) {
    FileStamp stamp = kStamp;
    stamp.inode = inode;
    const auto n = static_cast<std::int32_t>(classes.size());
    return {stamp, {0, n / 2, n - n / 2}, std::move(classes)};
}

TEST(LevelCacheText, ReadsBackEveryIndexAndNothingOutOfForm) {
    const std::vector<RememberedLevels> indexes = {Index(77, {0, 3, 6, 20}), Index(78, {0, 1, 2}),
                                                   Index(79, {})};
    const std::string text = LevelCacheText(indexes);
    EXPECT_EQ(LevelCacheFromText(text), indexes);
    EXPECT_EQ(LevelCacheFromText("fehrest level totals 2\n"), std::vector<RememberedLevels>{});

    const std::string heading = "fehrest level totals 2\n";
    const std::string stamp = "2049 77 1120 1700000000 5 1700000001 6 ";
    const std::string classes("\x00\x03\x06", 3);
    for (const std::string& bad : {
             std::string(), text.substr(0, text.size() - 1),  // a class byte short
             text + "1",                                      // something after it
             "fehrest level totals 1\n" + text.substr(heading.size()),
             heading + stamp + "1 1 1\n" + classes,             // no entry count
             heading + stamp + "1 1 -1 3\n" + classes,          // a negative total
             heading + stamp + "2 1 1 3\n" + classes,           // more totals than entries
             heading + stamp + "1  1 1 3\n" + classes,          // two spaces
             heading + stamp + "1 1 1 99999999999999999999\n",  // out of range
             heading + stamp + "1 1 1 3x\n" + classes,
             heading + stamp + "1 1 1 3\n" + std::string("\x00\x03\x15", 3),  // no class
             LevelCacheText({Index(1, {}), Index(2, {}), Index(3, {}), Index(4, {}),
                             Index(5, {})}),  // more indexes than are kept
         })
        EXPECT_EQ(LevelCacheFromText(bad), std::nullopt) << bad;
}

struct CachedCount : ::testing::Test {
    test::TempDir dir;
    std::string index = dir.File("MELQ01.qdn");
    std::string cache = dir.File("cache/fehrest");

    std::unique_ptr<Program> Start() {
        auto p = std::make_unique<Program>();
        p->browser.levelTotalsCache = cache;
        OpenFile(p->browser.slots[0].file, index, OpenMode::kRead);
        SetDefaults(*p);
        return p;
    }
    static LevelTotals Totals(const Program& p) {
        return {p.browser.partTotal, p.browser.subTotal, p.browser.mainTotal};
    }
    // Written under another name and moved into place, as the builder does: a
    // rewrite in place within one clock tick of the last could keep the stamp
    // on file systems with coarse timestamps.
    void WriteIndex(char mark) {
        test::WriteIndexFile(index + ".new",
                             {{"a", '*', 1, 0, 0}, {"b", mark, 1, 1, 0}, {"c", '.', 1, 1, 1}});
        ASSERT_EQ(std::rename((index + ".new").c_str(), index.c_str()), 0);
    }
};

TEST_F(CachedCount, SecondStartUsesTheRememberedLevelsUntilTheIndexChanges) {
    WriteIndex('/');
    const auto counted = Start();
    EXPECT_EQ(Totals(*counted), (LevelTotals{1, 1, 1}));
    const std::vector<std::uint8_t> classes = counted->browser.levelPositions.classes;
    ASSERT_EQ(classes.size(), 3u);
    const std::string file = cache + "/" + kLevelTotalsCacheName;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // What is planted for the same file is taken as it stands: the second
    // start reads the cache, not the index.
    auto planted = LevelCacheFromText(test::ReadFile(file));
    ASSERT_TRUE(planted && planted->size() == 1);
    (*planted)[0].totals = {0, 0, 3};
    (*planted)[0].classes = {0, 0, 0};
    test::WriteFile(file, LevelCacheText(*planted));
    const auto remembered = Start();
    EXPECT_EQ(Totals(*remembered), (LevelTotals{0, 0, 3}));
    EXPECT_EQ(remembered->browser.levelPositions.classes, (std::vector<std::uint8_t>{0, 0, 0}));
    EXPECT_EQ(remembered->browser.levelPositions.present, 1u);

    // A rewritten index is counted again, and the cache follows it.
    WriteIndex('.');
    EXPECT_EQ(Totals(*Start()), (LevelTotals{2, 0, 1}));
    EXPECT_EQ(Totals(*Start()), (LevelTotals{2, 0, 1}));
}

// Several indexes, each in a directory of its own, used in turn: each is
// counted once while no more than four are met, and the fifth pushes out the
// one met longest ago.
TEST_F(CachedCount, TheLastFourIndexesAreRemembered) {
    std::vector<std::string> indexes;
    for (int i = 0; i < 5; ++i) {
        indexes.push_back(dir.File("index" + std::to_string(i)));
        test::WriteIndexFile(indexes.back(), {{"a", '*', 1, 0, 0}, {"b", '/', 1, i + 1, 0}});
    }
    auto startOn = [&](const std::string& path) {
        auto p = std::make_unique<Program>();
        p->browser.levelTotalsCache = cache;
        OpenFile(p->browser.slots[0].file, path, OpenMode::kRead);
        ResetFileLayer();
        SetDefaults(*p);           // which counts, unless the cache remembers
        return FileLayer().reads;  // the count reads the index; the cache is not its file
    };
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(startOn(indexes[i]) > 0, round == 0) << "index " << i << " round " << round;
    EXPECT_GT(startOn(indexes[4]), 0);
    EXPECT_EQ(startOn(indexes[3]), 0);
    EXPECT_GT(startOn(indexes[0]), 0);
    ResetFileLayer();
}

TEST_F(CachedCount, UnwritableCacheStillCounts) {
    WriteIndex('/');
    test::WriteFile(dir.File("cache"), "a file where the directory would go");
    EXPECT_EQ(Totals(*Start()), (LevelTotals{1, 1, 1}));
    EXPECT_EQ(Totals(*Start()), (LevelTotals{1, 1, 1}));
}

}  // namespace
}  // namespace fehrest
