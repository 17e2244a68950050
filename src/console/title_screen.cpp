// The title screen: the logotype in shade blocks, then three Persian title
// lines, each page framed and waiting a fixed number of key polls.
#include "console/title_screen.h"

#include <algorithm>
#include <chrono>

namespace fehrest {

namespace {

constexpr int kRowsDrawn = 24;
constexpr int kLogoTop = 10;  // screen row of the logotype's first row
constexpr std::uint8_t kShade = 0xB1;
constexpr int kBlue = 1, kLightMagenta = 13, kYellow = 14;

// "fehrest" in block letters; '#' is drawn as the shade character.
const char* const kLogo[] = {
    "    ######### ######### ##     ## ########  #########  #######  #########     ",
    "    ##        ##        ##     ## ##     ## ##        ##     ##    ###        ",
    "    ##        ##        ##     ## ##     ## ##        ##           ###        ",
    "    #######   #######   ######### ########  #######    #######     ###        ",
    "    ##        ##        ##     ## ##   ##   ##               ##    ###        ",
    "    ##        ##        ##     ## ##    ##  ##        ##     ##    ###        ",
    "    ##        ######### ##     ## ##     ## #########  #######     ###        ",
    "   #######################################################################    ",
    "   #######################################################################    ",
};
constexpr int kLogoWidth = 78;

struct TitleLine {
    int row;
    int fore;
    Str text;  // visual order
};

// «فهرست موضوعی کتاب», «نسخه ۱.۰», «مرور، جستجو و چاپ عنوانهای کتاب», drawn out
// with tatweels.
const TitleLine kTitleLines[] = {
    {11, 12, Bytes({0x92, 0x91, 0x8B, 0x97, 0x8B, 0x8B, 0xEE, 0x20, 0xFC, 0x8B,
                    0xE4, 0xF8, 0x8B, 0xAE, 0xF8, 0x8B, 0xF5, 0x20, 0x96, 0x8B,
                    0x8B, 0xA8, 0xA4, 0x8B, 0x8B, 0xFA, 0x8B, 0x8B, 0xEA})},
    {14, 11, Bytes({0x81, 0x2E, 0x80, 0x20, 0xF9, 0x8B, 0xA1, 0x8B, 0xA8, 0x8B, 0xF7})},
    {17, 10, Bytes({0x92, 0x91, 0x8B, 0x8B, 0x97, 0x8B, 0x8B, 0xEE, 0x20, 0xFD, 0x91, 0x8B,
                    0xFA, 0x8B, 0xF7, 0x90, 0xF8, 0x8B, 0xF7, 0x8B, 0xE4, 0x20, 0x94, 0x91,
                    0x8B, 0x9D, 0x20, 0xF8, 0x20, 0xF8, 0x8B, 0x9B, 0x8B, 0x97, 0x8B, 0xA8,
                    0x8B, 0x9B, 0x20, 0x8A, 0xA4, 0xF8, 0xA4, 0x8B, 0xF5})},
};
constexpr int kTitleWidth = 79;

void WriteBlanks(Console& c, int n) {
    for (int i = 0; i < n; ++i) WriteChar(c, ' ');
}

void WriteLogoRow(Console& c, const char* row) {
    for (int i = 0; i < kLogoWidth; ++i) WriteChar(c, row[i] == '#' ? kShade : ' ');
}

// The text centred between two equal runs of blanks, 79 bytes in all.
void WriteTitleLine(Console& c, const TitleLine& line) {
    int side = (kTitleWidth - line.text.length) / 2;
    SetFore(c, line.fore);
    WriteBlanks(c, side);
    WriteText(c, line.text);
    WriteBlanks(c, side);
}

const TitleLine* TitleLineAt(int row) {
    for (const TitleLine& line : kTitleLines)
        if (line.row == row) return &line;
    return nullptr;
}

// Polls until a key is waiting or the limit runs out; a waiting key is read.
void Wait(Console& c, Keyboard& k, std::int32_t limit) {
    using Clock = std::chrono::steady_clock;
    constexpr long kBatchMicros = static_cast<long>(kPollsPerPause) * kPollMicroseconds;
    std::int32_t count = 0;
    Clock::time_point batchStart = Clock::now();
    // The page is shown once no key is found: a key typed ahead skips it
    // before it costs a frame.
    bool shown = false;
    while (count < limit && !KeyPressed(c)) {
        if (!shown) c.backend->Show(ViewOf(c));
        shown = true;
        if (++count % kPollsPerPause != 0) continue;
        long spent = static_cast<long>(
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - batchStart)
                .count());
        c.backend->Pause(static_cast<int>(std::clamp(kBatchMicros - spent, 0L, kBatchMicros)));
        batchStart = Clock::now();
    }
    if (KeyPressed(c)) GetKey(c, k);
}

}  // namespace

void ShowTitleScreen(Console& c, Keyboard& k) {
    SetBack(c, kBlue);
    SetFore(c, kLightMagenta);
    ClearScreen(c);
    for (int row = 1; row <= kRowsDrawn; ++row) {
        int logoRow = row - kLogoTop;
        if (logoRow >= 0 && logoRow < static_cast<int>(std::size(kLogo)))
            WriteLogoRow(c, kLogo[logoRow]);
        else
            WriteBlanks(c, kLogoWidth);
        WriteLineEnd(c);
    }
    DrawFrame(c, 1, 1, kScreenColumns, kRowsDrawn, kYellow, kBlue, kDoubleFrame);
    Wait(c, k, kLogoPolls);

    ClearScreen(c);
    for (int row = 1; row <= kRowsDrawn; ++row) {
        if (const TitleLine* line = TitleLineAt(row))
            WriteTitleLine(c, *line);
        else
            WriteBlanks(c, kTitleWidth);
        WriteLineEnd(c);
    }
    DrawFrame(c, 1, 1, kScreenColumns, kRowsDrawn, kYellow, kBlue, kDoubleFrame);
    Wait(c, k, kTitlePolls);
}

}  // namespace fehrest
