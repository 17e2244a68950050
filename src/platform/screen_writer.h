// The terminal update: what to send so that a terminal showing one screen
// image shows the next, in few bytes. It scrolls a band of rows when the new
// image is the old one moved up or down, mending the moved rows before the
// scroll and bringing the new rows in already in their background; it sends
// only the cells that differ, takes a blank as the same blank whatever its
// foreground, erases runs of blanks where that is shorter, moves the cursor
// by the shortest of the moves the terminal has, and changes colours only
// when they differ. Where the terminal can, it turns automatic margins off
// with each clear, so that the cursor stays put after a write into the last
// column, and comes back to a place it goes to again and again by restoring
// it. It knows the terminal only through the strings it is given, so it runs
// without one in tests.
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
    std::string up;              // one row up, same column; may scroll at a region's top
    std::string left;            // one column left, from a known column
    std::function<std::string(int n)> downBy, upBy;  // same column; stop at a region's edge
    std::string saveCursor, restoreCursor;           // the place and the pen
    // Sent with each clear; the terminal's owner turns the margins on again
    // when it gives the terminal back.
    std::string autoMarginsOff;
    std::string normal, bold, blink, reverse, clear;
    bool backgroundErase = false;  // erased cells take the current background
    bool lastCellScrolls = false;  // writing the bottom-right cell scrolls, margins on
};

// A cell as the terminal shows it: a glyph cell by its glyph (low byte) and
// attribute (high byte), a blank by its glyph and a code of its background
// alone (never 0xFF).
using Look = std::uint16_t;
constexpr Look kUnknownLook = 0xFF20;  // a cell whose look is not known

// The UTF-8 of a code-page byte: at most three bytes, as the code page's
// glyphs are all in the Basic Multilingual Plane.
struct Glyph {
    char bytes[3];
    std::uint8_t size;
};

// A change of the pen from one attribute (-1: unknown) to another.
struct PenChange {
    int from = -2, to = -1;  // none yet
    std::string bytes;
};

// The terminal's strings as made for each number and each change of pen;
// empty until first asked for. A key asks for the same few over and over.
struct MadeStrings {
    std::array<PenChange, 64> penChanges;  // the last made in each place
    std::array<std::string, 81> column, right, erase;
    std::array<std::string, 26> downBy, upBy;
    std::array<std::string, 16> fore, back;
    std::array<std::string, 26> scrollUpBy, scrollDownBy;
    std::array<std::string, 25 * 80> moveTo;  // to each cell of the image
    std::string spare;                        // the last one made for a number beyond the slots
};

struct ScreenWriter {
    TerminalStrings strings;
    ColourDepth depth = ColourDepth::kSixteen;
    int termLines = 25, termColumns = 80;  // the terminal's size
    std::array<Glyph, 256> glyphs{};       // of each code-page byte
    std::array<CellStyle, 256> styles;
    // What each cell shows as far as known, and the image being drawn.
    std::array<Look, 2000> shown{}, wanted{};
    std::array<Look, 256> blankLooks{};  // the look of a blank of each attribute
    // What an erase leaves with the pen at each attribute, where the terminal
    // erases in colour: unknown for reverse video.
    std::array<Look, 256> erasedLooks{};
    std::uint16_t blankMask = 0;  // a blank's look is its cell's bits under this; 0: by the table
    // A hash of each shown row's middle, which moves with the row; a set bit
    // of staleMiddles: that row's is to be made again.
    std::array<std::uint64_t, 25> shownMiddles{};
    std::uint32_t staleMiddles = ~0u;
    MadeStrings made;
    std::string out;                        // the bytes of the last update
    bool cleared = false;                   // false: the next update clears the screen first
    int penAttr = -1;                       // the attribute the pen was last set for; -1 unknown
    int row = -1, col = -1;                 // the cursor; -1 unknown (a column
                                            // after a write to the margin)
    int regionTop = -1, regionBottom = -1;  // -1: the whole screen
    bool marginsOff = false;                // a write into the last column leaves the cursor there
    // The place and pen last saved in the terminal (row -1: none), and where
    // the last update left the cursor.
    int savedRow = -1, savedCol = -1, savedPen = -1;
    int placedRow = -1, placedCol = -1;
};

// Fills glyphs and styles for the depth; the writer starts from an unknown
// screen.
void SetUpScreenWriter(ScreenWriter& w, ColourDepth depth, const char32_t* glyphOf);

// The bytes that turn the shown image into cells (4,000 bytes of character
// and attribute pairs), with the cursor left at (cursorRow, cursorCol) when
// placeCursor is set. They stay in the writer until its next update.
const std::string& UpdateScreen(ScreenWriter& w, const std::uint8_t* cells, int cursorRow,
                                int cursorCol, bool placeCursor);

// After a resize or a foreign write: the next update starts from a clear
// screen. Returns what resets the scroll region, if one is set.
std::string ForgetScreen(ScreenWriter& w);

}  // namespace fehrest
