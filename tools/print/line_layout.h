// What a printed line holds for the page: its text fields, each a run of
// words of one look in reading order with the columns it spans, and its box
// characters, drawn as lines. Two blanks, a box character or a change of
// colour or weight end a field.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "job_pages.h"

namespace fehrest::tools {

enum class Anchor {
    kRight,   // the field ends where its last column ends (a right-to-left line begins there)
    kCentre,  // the job centred it between its neighbours
};

struct TextField {
    std::string text;  // UTF-8, reading order, Unicode base letters
    int first = 0;     // first and last column of its bytes
    int last = 0;
    std::uint8_t colour = 0;
    bool bold = false;
    Anchor anchor = Anchor::kRight;
    // The columns it may take: its own and the blanks around it, up to the
    // next thing printed on either side.
    int roomFirst = 0, roomLast = 0;
    // Set into a rule ("── end ──"): the rule runs on through the room up
    // to the text.
    bool inRule = false;
};

// The lines a box character draws from the middle of its cell: none, single
// or double, towards each edge.
struct BoxArms {
    std::uint8_t up = 0, down = 0, left = 0, right = 0;
};

enum class Shade : std::uint8_t {
    kNone,
    kLight,
    kMedium,
    kDark,
    kFull,
    kLower,
    kLeft,
    kRight,
    kUpper
};

struct BoxCell {
    int column = 0;
    std::uint8_t colour = 0;
    BoxArms arms;
    Shade shade = Shade::kNone;
};

struct LineLayout {
    std::vector<TextField> texts;
    std::vector<BoxCell> boxes;
};

// The code page's box and block characters, B0..DF.
bool IsBoxByte(std::uint8_t b);
BoxArms ArmsOfByte(std::uint8_t b);

LineLayout LayOutLine(const PrintedLine& line);

}  // namespace fehrest::tools
