// A second, independent terminal for the screen writer: libvterm plays the
// writer's bytes, and its screen is compared with the image cell by cell
// (glyph, colours, attributes) and with the cursor the update asked for. The
// terminal's strings come from terminfo, as the program takes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_writer.h"
#include "platform/terminal_colours.h"

struct VTerm;
struct VTermScreen;

namespace fehrest::test {

// A terminal type's strings and colour depth as its terminfo entry gives them;
// noColour drops the colours, as for a user who asks for none.
struct TerminalDescription {
    std::string term;
    TerminalStrings strings;
    ColourDepth depth = ColourDepth::kNone;
};
TerminalDescription DescribeTerminal(const std::string& term, bool noColour = false);

// The terminal types checked against libvterm: the multiplexers, the Linux
// console, a 16- and an 8-colour xterm.
const std::vector<std::string>& CheckedTerminalTypes();

// A writer set up for the description and a terminal of the given size.
void SetUpWriterFor(ScreenWriter& w, const TerminalDescription& d, int height, int width);

class VtermScreen {
  public:
    VtermScreen(int height, int width);
    ~VtermScreen();
    VtermScreen(const VtermScreen&) = delete;
    VtermScreen& operator=(const VtermScreen&) = delete;

    void Play(const std::string& bytes);

    // Back to a terminal just made: a hard reset, and any sequence left
    // unfinished cancelled.
    void Reset();

    // Empty when every cell of the 80 x 25 image shows as the depth draws it
    // (a blank by its background and reverse video alone), the rest of a
    // larger terminal is blank, and the cursor stands at (row, col) when
    // placed; otherwise the first differences, one a line.
    //
    // A cell found right by the last check, that neither the terminal (by its
    // damage reports) nor the image has changed since, is right still, and so
    // is one the terminal moved whole with its row (a scroll) where the image
    // asks for what was found right in the row it came from: only the others
    // are looked at, unless LookAtEveryCell was called since.
    std::string Mismatches(const std::uint8_t* cells, ColourDepth depth, int cursorRow,
                           int cursorCol, bool placeCursor);
    void LookAtEveryCell();

  private:
    friend struct DamageReports;
    void Touch(int top, int bottom, int left, int right);
    void MoveRows(int top, int bottom, int by);

    VTerm* vt_;
    VTermScreen* screen_;
    int lines_, columns_;
    // Since the last check: the columns touched in each row, from..to-1.
    std::vector<int> touchedFrom_, touchedTo_;
    // The image of the last check, its rows moved as the terminal moved them
    // since.
    std::vector<std::uint8_t> checkedCells_;
    ColourDepth checkedDepth_ = ColourDepth::kNone;
    bool checkEveryCell_ = true;
};

}  // namespace fehrest::test
