// The level filter: title lines by their own mark, continuation and address
// lines by their kind and the title level of their numbers.
#include "browser/level_filter.h"

#include <gtest/gtest.h>

#include "records/program.h"

namespace fehrest {
namespace {

IndexEntry Entry(char mark, int mainNo, int subNo, int partNo) {
    IndexEntry e;
    e.levelMark = static_cast<std::uint8_t>(mark);
    e.mainNo = mainNo;
    e.subNo = subNo;
    e.partNo = partNo;
    return e;
}

TEST(LevelFilter, Table) {
    struct Case {
        const char* levelSet;
        const char* extraSet;
        char mark;
        int subNo, partNo;
        bool shown;
    };
    const Case cases[] = {
        // The start values show every kind of line.
        {"./*---", " =", '*', 0, 0, true},
        {"./*---", " =", '/', 3, 0, true},
        {"./*---", " =", '.', 3, 4, true},
        {"./*---", " =", ' ', 3, 4, true},
        {"./*---", " =", '=', 0, 0, true},
        // Main titles off: main title lines and the lines under main numbers go.
        {"./----", " =", '*', 0, 0, false},
        {"./----", " =", ' ', 0, 0, false},
        {"./----", " =", '=', 0, 0, false},
        {"./----", " =", '=', 3, 0, true},
        {"./----", " =", '/', 3, 0, true},
        // Addresses off: every address line goes, continuation lines stay.
        {"./*---", " -", '=', 0, 0, false},
        {"./*---", " -", '=', 3, 4, false},
        {"./*---", " -", ' ', 3, 4, true},
        // An address line under 12/3/0 needs both '=' and '/'.
        {"./*---", " =", '=', 3, 0, true},
        {".-*---", " =", '=', 3, 0, false},
        {"./*---", "- ", '=', 3, 0, false},
        {".-*---", "- ", '=', 3, 0, false},
        // Only membership counts: marks moved by toggling filter the same.
        {"*/.---", " =", '*', 0, 0, true},
        {"*/.---", " =", '.', 3, 4, true},
        {"*/.---", "= ", ' ', 3, 4, true},
        {"-/*.--", " =", '=', 3, 4, true},
        // A title line's own mark decides, not its numbers.
        {"*-----", " =", '.', 0, 0, false},
        {"*-----", " =", '/', 0, 0, false},
        // Part titles off hides lines whose numbers give a part level.
        {"-/*---", " =", ' ', 3, 4, false},
        {"-/*---", " =", '.', 3, 4, false},
    };
    for (const Case& c : cases) {
        LevelSets levels;
        levels.levelSet = c.levelSet;
        levels.extraSet = c.extraSet;
        const IndexEntry e = Entry(c.mark, 12, c.subNo, c.partNo);
        EXPECT_EQ(IsVisible(e, levels), c.shown)
            << "sets \"" << c.levelSet << "\" \"" << c.extraSet << "\" mark '" << c.mark
            << "' numbers 12/" << c.subNo << "/" << c.partNo;
        // The table a pass over many entries uses answers the same.
        const LevelTable table = LevelTableOf(levels);
        EXPECT_EQ(IsVisible(e, table), c.shown) << "table: " << c.levelSet << " " << c.mark;
        if (HiddenByMark(table, static_cast<std::uint8_t>(c.mark))) {
            EXPECT_FALSE(c.shown);
        }
        if (ShownByMark(table, static_cast<std::uint8_t>(c.mark))) {
            EXPECT_TRUE(c.shown);
        }
    }
}

TEST(LevelFilter, StartValueHoldsSixCharacters) {
    LevelSets levels;
    EXPECT_EQ(levels.levelSet.str(), "./*---");
    EXPECT_EQ(levels.extraSet.str(), " =");
}

}  // namespace
}  // namespace fehrest
