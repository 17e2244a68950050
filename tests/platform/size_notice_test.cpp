// The too-small notice at the widths a window may have: no line wider than
// the window, no word lost or out of order in either language, the Persian
// right-aligned and read from the right, a word wider than the window cut.
#include "platform/size_notice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "platform/screen_glyphs.h"

namespace fehrest {
namespace {

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "۸۰", four bytes long,
// counts as 2.
int Characters(const std::string& utf8) {
    return static_cast<int>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Splitting on runs of blanks also drops the spaces that push a right-aligned line over.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

struct Notice {
    std::vector<std::string> persian, english;  // words in reading order
    std::vector<std::string> persianLines;
};

// The empty line divides Persian above from English below. Persian lines come in screen order,
// left to right, so each one's words are taken backwards: "c b a" adds a, b, c.
Notice Read(const std::vector<std::string>& lines) {
    Notice n;
    bool english = false;
    for (const std::string& line : lines) {
        if (line.empty()) {
            english = true;
            continue;
        }
        std::vector<std::string> words = Words(line);
        if (english) {
            n.english.insert(n.english.end(), words.begin(), words.end());
        } else {
            n.persianLines.push_back(line);
            n.persian.insert(n.persian.end(), words.rbegin(), words.rend());
        }
    }
    return n;
}

TEST(SizeNotice, FitsEveryWidthWithItsWordsInOrder) {
    ScreenWriter w;
    SetUpScreenWriter(w, ColourDepth::kSixteen, ScreenGlyph.data());
    // At 200 columns the Persian stays on one line, so its word order is the reference for the
    // wrapped widths.
    const Notice whole = Read(SizeNoticeLines(200, w.glyphs));
    ASSERT_EQ(whole.persianLines.size(), 1u);
    // Without this count, a notice with no empty line would leave the English list empty at every
    // width and the comparisons below would still agree.
    EXPECT_EQ(whole.english.size(), 13u);
    for (int width : {20, 23, 40, 61, 79}) {
        const std::vector<std::string> lines = SizeNoticeLines(width, w.glyphs);
        for (const std::string& line : lines)
            EXPECT_LE(Characters(line), width) << width << ": " << line;
        const Notice n = Read(lines);
        EXPECT_EQ(n.persian, whole.persian) << width;
        EXPECT_EQ(n.english, whole.english) << width;
        // Exactly as wide as the window and not ending in a blank: together these put the last
        // word against the right edge.
        for (const std::string& line : n.persianLines) {
            EXPECT_EQ(Characters(line), width) << "not right-aligned: " << line;
            EXPECT_NE(line.back(), ' ');
        }
    }
    // Narrow enough to wrap, so joining words across lines is really tested. The numbers must be
    // found with their digits in left-to-right order, though the words around them run the other
    // way.
    const Notice narrow = Read(SizeNoticeLines(20, w.glyphs));
    EXPECT_GT(narrow.persianLines.size(), 1u);
    EXPECT_NE(std::find(narrow.persian.begin(), narrow.persian.end(), "۸۰"), narrow.persian.end());
    EXPECT_NE(std::find(narrow.persian.begin(), narrow.persian.end(), "۲۵"), narrow.persian.end());
}

// Only the width is checked, since cutting loses letters and the words can no longer match the
// whole notice.
TEST(SizeNotice, AWordWiderThanTheWindowIsCut) {
    ScreenWriter w;
    SetUpScreenWriter(w, ColourDepth::kSixteen, ScreenGlyph.data());
    for (int width : {1, 3, 5})
        for (const std::string& line : SizeNoticeLines(width, w.glyphs))
            EXPECT_LE(Characters(line), width) << width << ": " << line;
}

}  // namespace
}  // namespace fehrest
