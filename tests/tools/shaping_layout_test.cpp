// Titles are laid out by a short way when FriBidi's full resolution cannot
// change the result (right-to-left words, neutrals and plain numbers); each
// line must still come out exactly as the full resolution and FriBidi's line
// reordering lay it out, mirrored brackets included.
#include <gtest/gtest.h>

#include <string>

#include "shaping.h"

namespace fehrest::tools {
namespace {

// The visual line as FriBidi lays it out, from the shaped bytes.
std::string FullLayout(const std::u32string& text, const ShapedText& shaped, LineSpan line) {
    std::vector<int> levels = EmbeddingLevels(text);
    std::string out;
    for (int i : VisualIndices(text, levels, line)) {
        auto b = static_cast<unsigned char>(shaped.logical[static_cast<std::size_t>(i)]);
        if (b == 0) continue;  // a ZWNJ
        const char32_t mirror = MirrorOf(text[static_cast<std::size_t>(i)]);
        if (levels[static_cast<std::size_t>(i)] % 2 == 1 && mirror != text[i] && mirror < 0x80)
            b = static_cast<unsigned char>(mirror);
        out.push_back(static_cast<char>(b));
    }
    return out;
}

TEST(ShapingLayout, EveryLineAsTheFullResolutionLaysItOut) {
    const std::u32string texts[] = {
        U"باب اول در سیرت پادشاهان",  // right to left only
        U"باب ۱، حکایت ۳",            // numbers beside a comma
        U"حکایت ۱۲ و ۱۳ از باب ۲",    // numbers between words
        U"صفحه ۱۲-۱۴ و ۲۰٪",          // a range and a percent sign
        U"سال ۱۳۵۰.۵ در کتاب",        // a decimal point between digits
        U"می\u200Cرود ۲ بار",         // ZWNJ beside a number
        U"گلستان (باب ۳) و بوستان",   // brackets in a right-to-left run
        U"کتاب abc و ۵ فصل",          // a Latin word
        U"(abc) [۴] ۵،۶ - ۷",         // brackets around Latin and numbers
        U"۱۲۳",                       // a number alone
        U"، . - ( )",                 // neutrals alone
        U"پادشاهی که در بیماری خبر فتح شنید و درویشی که از پادشاه چیزی نخواست و "
        U"سپاهی که بی\u200Cروزی ماند ۲۰ و ۲۱",  // wraps onto more lines
    };
    for (const std::u32string& text : texts) {
        const ShapedText shaped = ShapeText(text);
        ASSERT_EQ(shaped.lines.size(), shaped.visualLines.size());
        for (std::size_t k = 0; k < shaped.lines.size(); ++k)
            EXPECT_EQ(shaped.visualLines[k], FullLayout(text, shaped, shaped.lines[k]))
                << "text " << &text - texts << " line " << k;
    }
}

}  // namespace
}  // namespace fehrest::tools
