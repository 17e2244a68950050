// The search line editor: Latin keys typed as shaped Persian letters into a
// word of at most 20 bytes held in logical order, which grows leftwards from
// the right edge of the field. The shaping rules are those of forms.h, which
// the builder shares, so what is typed here matches the stored words.
#include "persian/search_line.h"

#include <optional>

#include "app/program.h"
#include "persian/forms.h"
#include "persian/keyboard_map.h"
#include "persian/text_order.h"
#include "search/word_index.h"

namespace fehrest {
namespace {

constexpr std::uint8_t kBackspaceKey = 8;
constexpr std::uint8_t kBlankKey = 32;
constexpr std::uint8_t kEmptyCell = '-';

// Byte i of the line (1-based) stands in this column.
int ColumnOf(const Program& p, int i) {
    return p.layout.searchRight - i;
}

void WriteCell(Program& p, int column, std::uint8_t b, std::uint8_t fore) {
    Console& c = p.console;
    GotoXY(c, column, p.layout.searchRow);
    SetFore(c, fore);
    SetBack(c, p.colours.searchBack);
    WriteChar(c, b);
}

void PlaceCursor(Program& p) {
    GotoXY(p.console, ColumnOf(p, p.searchLine.cursor), p.layout.searchRow);
}

void TypeKey(Program& p, std::uint8_t letter) {
    SearchLine& line = p.searchLine;
    const int written = TypeLetter(line.text, line.cursor, letter);
    WriteCell(p, ColumnOf(p, written), line.text.at1(written), p.colours.searchFore);
    PlaceCursor(p);
}

void EraseLastLetter(Program& p) {
    SearchLine& line = p.searchLine;
    if (line.cursor <= 1 || line.text.empty()) return;
    --line.text.length;
    line.cursor = static_cast<std::uint8_t>(line.text.size() + 1);
    WriteCell(p, ColumnOf(p, line.cursor), kEmptyCell, p.colours.searchFieldFore);
    PlaceCursor(p);
    // The word changed, so the next Enter must start a new lookup.
    ResetWordSearch(p);
}

void EndTypedWord(Program& p) {
    SearchLine& line = p.searchLine;
    if (line.text.empty()) return;
    const int last = line.text.size();
    EndWord(line.text);
    WriteCell(p, ColumnOf(p, last), line.text.at1(last), p.colours.searchFore);
    PlaceCursor(p);
}

}  // namespace

bool EditSearchLine(Program& p, std::uint8_t keyCode) {
    if (keyCode == kBackspaceKey) {
        EraseLastLetter(p);
        return true;
    }
    if (keyCode == kBlankKey) {
        EndTypedWord(p);
        return true;
    }
    if (keyCode >= 0x80) return false;
    const std::optional<std::uint8_t> letter = MapKey(static_cast<char>(keyCode));
    if (!letter) return false;
    TypeKey(p, *letter);
    return true;
}

void DrawSearchLine(Program& p) {
    const PStr<20>& text = p.searchLine.text;
    const int firstTyped = ColumnOf(p, text.size());
    for (int column = p.layout.searchLeft; column < firstTyped; ++column)
        WriteCell(p, column, kEmptyCell, p.colours.searchFieldFore);
    const Str visual = ReverseText(text);
    for (int i = 0; i < visual.size(); ++i)
        WriteCell(p, firstTyped + i, visual[i], p.colours.searchFore);
    PlaceCursor(p);
}

}  // namespace fehrest
