// The terminal update: what to send so that a terminal showing one screen
// image shows the next, in few bytes. It scrolls a band of rows when the new
// image is the old one moved up or down, mending the moved rows before the
// scroll and bringing the new rows in already in their background; it sends
// only the cells that differ, takes a blank as the same blank whatever its
// foreground, erases runs of blanks where that is shorter, moves the cursor
// by the shortest of the moves the terminal has, and changes colours only
// when they differ. It knows the terminal only through the strings it is
// given, so it runs without one in tests.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/terminal_colours.h"

namespace fehrest {

// The terminal's control strings; an empty one is a capability it lacks.
// Rows and columns are counted from 0.
struct TerminalStrings {
    std::function<std::string(int row, int col)> moveTo;  // required
    std::function<std::string(int col)> column;           // on the same row
    std::function<std::string(int n)> right;              // n columns right
    std::function<std::string(int n)> eraseChars;         // n blanks, cursor stays
    std::function<std::string(int top, int bottom)> scrollRegion;
    std::function<std::string(int colour)> fore, back;
    std::string scrollUp;    // at the region's bottom row: one line up
    std::string scrollDown;  // at the region's top row: one line down
    std::function<std::string(int n)> scrollUpBy, scrollDownBy;  // anywhere in the region
    std::string carriageReturn;  // to the first column of the row, from anywhere on it
    std::string down;            // one row down, same column; may scroll at a region's bottom
    std::string normal, bold, blink, reverse, clear;
    bool backgroundErase = false;  // erased cells take the current background
    bool lastCellScrolls = false;  // writing the bottom-right cell scrolls
};

// The terminal's one-number strings as made for each number; empty until
// first asked for.
struct MadeStrings {
    std::array<std::string, 81> column, right, erase;
};

struct ScreenWriter {
    TerminalStrings strings;
    ColourDepth depth = ColourDepth::kSixteen;
    int termLines = 25, termColumns = 80;  // the terminal's size
    std::array<std::string, 256> glyphs;   // UTF-8 of each code-page byte
    std::array<CellStyle, 256> styles;
    // What each cell shows as far as known, as a look (0: unknown): blanks
    // by background alone, other cells by glyph and attribute.
    std::array<std::uint32_t, 2000> shown{};
    std::array<std::uint32_t, 2000> wanted{};     // the image being drawn, as looks
    std::array<std::uint8_t, 4000> lastCells{};   // the cells of the last update
    std::array<std::uint32_t, 256> blankLooks{};  // the look of a blank of each attribute
    std::uint8_t blankBits = 0;  // the attribute bits a blank's look is made of; 0: by the table
    // A hash of each shown row's middle, which moves with the row; a set bit
    // of staleMiddles: that row's is to be made again.
    std::array<std::uint64_t, 25> shownMiddles{};
    std::uint32_t staleMiddles = ~0u;
    MadeStrings made;
    bool cleared = false;                   // false: the next update clears the screen first
    int penAttr = -1;                       // the attribute the pen was last set for; -1 unknown
    int row = -1, col = -1;                 // the cursor; -1 unknown (a column
                                            // after a write to the margin)
    int regionTop = -1, regionBottom = -1;  // -1: the whole screen
};

// Fills glyphs and styles for the depth; the writer starts from an unknown
// screen.
void SetUpScreenWriter(ScreenWriter& w, ColourDepth depth, const char32_t* glyphOf);

// The bytes that turn the shown image into cells (4,000 bytes of character
// and attribute pairs), with the cursor left at (cursorRow, cursorCol) when
// placeCursor is set.
std::string UpdateScreen(ScreenWriter& w, const std::uint8_t* cells, int cursorRow, int cursorCol,
                         bool placeCursor);

// After a resize or a foreign write: the next update starts from a clear
// screen. Returns what resets the scroll region, if one is set.
std::string ForgetScreen(ScreenWriter& w);

}  // namespace fehrest
