// Cutting a printed line into fields and box characters. A field keeps the
// columns of its bytes, so the page can stand it where the job put it; its
// text goes back to reading order through the dumper's reading of visual
// text, with the code page's forms turned into base letters for the shaper.
#include "line_layout.h"

#include <cstdlib>
#include <string_view>

#include "code_page_text.h"

namespace fehrest::tools {
namespace {

// Arms of B3..DA in code page 437's order: up, down, left, right.
constexpr BoxArms kArms[] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0}, {0, 2, 1, 0},  // │ ┤ ╡ ╢ ╖
    {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0}, {0, 2, 2, 0}, {2, 0, 2, 0},  // ╕ ╣ ║ ╗ ╝
    {2, 0, 1, 0}, {1, 0, 2, 0}, {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1},  // ╜ ╛ ┐ └ ┴
    {0, 1, 1, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // ┬ ├ ─ ┼ ╞
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2}, {0, 2, 2, 2},  // ╟ ╚ ╔ ╩ ╦
    {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2}, {1, 0, 2, 2}, {2, 0, 1, 1},  // ╠ ═ ╬ ╧ ╨
    {0, 1, 2, 2}, {0, 2, 1, 1}, {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2},  // ╤ ╥ ╙ ╘ ╒
    {0, 2, 0, 1}, {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // ╓ ╫ ╪ ┘ ┌
};
constexpr std::uint8_t kFirstArmed = 0xB3, kLastArmed = 0xDA;

Shade ShadeOfByte(std::uint8_t b) {
    switch (b) {
        case 0xB0:
            return Shade::kLight;
        case 0xB1:
            return Shade::kMedium;
        case 0xB2:
            return Shade::kDark;
        case 0xDB:
            return Shade::kFull;
        case 0xDC:
            return Shade::kLower;
        case 0xDD:
            return Shade::kLeft;
        case 0xDE:
            return Shade::kRight;
        case 0xDF:
            return Shade::kUpper;
        default:
            return Shade::kNone;
    }
}

bool IsBlank(std::uint8_t b) {
    return b == ' ' || b == 0xFF || b == 0x00;
}

bool SameLook(const PrintedCell& a, const PrintedCell& b) {
    return a.colour == b.colour && a.bold == b.bold;
}

// Gaps of blanks this close to even on both sides of a field mean the job centred it.
constexpr int kCentredSlack = 2;
constexpr int kCentredMinimum = 4;

struct Neighbours {
    int before = -1;  // the nearest cell that is not blank, -1 for none
    int after = 0;    // the same after the field, the line's length for none
};

Neighbours NeighboursOf(const std::vector<PrintedCell>& cells, int first, int last) {
    Neighbours n{first - 1, last + 1};
    while (n.before >= 0 && IsBlank(cells[n.before].byte)) --n.before;
    const int size = static_cast<int>(cells.size());
    while (n.after < size && IsBlank(cells[n.after].byte)) ++n.after;
    return n;
}

void PlaceField(const std::vector<PrintedCell>& cells, TextField& field) {
    const Neighbours n = NeighboursOf(cells, field.first, field.last);
    const int gapBefore = field.first - n.before - 1, gapAfter = n.after - field.last - 1;
    if (gapBefore >= kCentredMinimum && gapAfter >= kCentredMinimum &&
        std::abs(gapBefore - gapAfter) <= kCentredSlack)
        field.anchor = Anchor::kCentre;
    field.roomFirst = n.before + 1;
    field.roomLast = n.after - 1;
    const int size = static_cast<int>(cells.size());
    field.inRule = n.before >= 0 && n.after < size && ArmsOfByte(cells[n.before].byte).right != 0 &&
                   ArmsOfByte(cells[n.after].byte).left != 0;
}

}  // namespace

bool IsBoxByte(std::uint8_t b) {
    return b >= 0xB0 && b <= 0xDF;
}

BoxArms ArmsOfByte(std::uint8_t b) {
    if (b < kFirstArmed || b > kLastArmed) return {};
    return kArms[b - kFirstArmed];
}

LineLayout LayOutLine(const PrintedLine& line) {
    LineLayout layout;
    const std::vector<PrintedCell>& cells = line.cells;
    const int size = static_cast<int>(cells.size());
    for (int i = 0; i < size; ++i)
        if (IsBoxByte(cells[i].byte))
            layout.boxes.push_back(
                {i, cells[i].colour, ArmsOfByte(cells[i].byte), ShadeOfByte(cells[i].byte)});
    std::string bytes;
    int i = 0;
    while (i < size) {
        const std::uint8_t b = cells[i].byte;
        if (IsBlank(b) || IsBoxByte(b)) {
            ++i;
            continue;
        }
        // One blank between words keeps the field going; two end it.
        int last = i, j = i + 1;
        while (j < size && !IsBoxByte(cells[j].byte) && SameLook(cells[j], cells[i])) {
            if (!IsBlank(cells[j].byte)) {
                last = j++;
                continue;
            }
            if (j + 1 < size && !IsBlank(cells[j + 1].byte) && !IsBoxByte(cells[j + 1].byte) &&
                SameLook(cells[j + 1], cells[i])) {
                ++j;
                continue;
            }
            break;
        }
        bytes.clear();
        for (int k = i; k <= last; ++k) bytes.push_back(static_cast<char>(cells[k].byte));
        TextField field;
        field.text = Utf8OfVisual(bytes);
        field.first = i;
        field.last = last;
        field.colour = cells[i].colour;
        field.bold = cells[i].bold;
        PlaceField(cells, field);
        layout.texts.push_back(std::move(field));
        i = last + 1;
    }
    return layout;
}

}  // namespace fehrest::tools
