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

TEST(LevelTotalsText, ReadsBackOnlyForTheSameStampAndPlausibleTotals) {
    const LevelTotals totals{4, 3, 2};
    const std::string text = LevelTotalsText(kStamp, totals);
    EXPECT_EQ(LevelTotalsFromText(text, kStamp, 10), totals);

    FileStamp touched = kStamp;
    touched.changedNanoseconds = 7;
    FileStamp replaced = kStamp;
    replaced.inode = 78;
    EXPECT_EQ(LevelTotalsFromText(text, touched, 10), std::nullopt);
    EXPECT_EQ(LevelTotalsFromText(text, replaced, 10), std::nullopt);
    EXPECT_EQ(LevelTotalsFromText(text, kStamp, 8), std::nullopt) << "more totals than entries";

    const std::string heading = "fehrest level totals 1\n";
    const std::string stamp = "2049 77 1120 1700000000 5 1700000001 6 ";
    for (const std::string& bad : {
             std::string(),
             text.substr(0, text.size() - 1),  // no newline at the end
             text + "1\n",                     // something after it
             "fehrest level totals 2\n" + text.substr(heading.size()),
             heading + stamp + "4 3\n",                       // a total missing
             heading + stamp + "4 3 -2\n",                    // a negative total
             heading + stamp + "4  3 2\n",                    // two spaces
             heading + stamp + "4 3 99999999999999999999\n",  // out of range
             heading + stamp + "4 3 2x\n",
         })
        EXPECT_EQ(LevelTotalsFromText(bad, kStamp, 10), std::nullopt) << bad;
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

TEST_F(CachedCount, SecondStartUsesTheRememberedTotalsUntilTheIndexChanges) {
    WriteIndex('/');
    EXPECT_EQ(Totals(*Start()), (LevelTotals{1, 1, 1}));
    const std::string file = cache + "/" + kLevelTotalsCacheName;
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Totals planted for the same file are taken as they stand: the second
    // start reads the cache, not the index.
    std::string text = test::ReadFile(file);
    test::WriteFile(file, text.replace(text.size() - 6, 6, "0 0 3\n"));
    EXPECT_EQ(Totals(*Start()), (LevelTotals{0, 0, 3}));

    // A rewritten index is counted again, and the cache follows it.
    WriteIndex('.');
    EXPECT_EQ(Totals(*Start()), (LevelTotals{2, 0, 1}));
    EXPECT_EQ(Totals(*Start()), (LevelTotals{2, 0, 1}));
}

TEST_F(CachedCount, UnwritableCacheStillCounts) {
    WriteIndex('/');
    test::WriteFile(dir.File("cache"), "a file where the directory would go");
    EXPECT_EQ(Totals(*Start()), (LevelTotals{1, 1, 1}));
    EXPECT_EQ(Totals(*Start()), (LevelTotals{1, 1, 1}));
}

}  // namespace
}  // namespace fehrest
