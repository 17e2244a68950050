// The search line editor: Latin keys typed as shaped Persian letters into a
// word of at most 20 bytes held in logical order, which grows leftwards from
// the right edge of the field. The shaping rules are those of forms.h, which
// the builder shares, so what is typed here matches the stored words.
#include "persian/search_line.h"

#include <algorithm>
#include <optional>

#include "persian/forms.h"
#include "persian/keyboard_map.h"
#include "persian/text_order.h"
#include "platform/keys.h"
#include "records/program.h"
#include "text/string_utils.h"

namespace fehrest {
namespace {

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

bool EraseLastLetter(Program& p) {
    SearchLine& line = p.searchLine;
    if (line.cursor <= 1 || line.text.empty()) return false;
    --line.text.length;
    line.cursor = static_cast<std::uint8_t>(line.text.size() + 1);
    WriteCell(p, ColumnOf(p, line.cursor), kEmptyCell, p.colours.searchFieldFore);
    PlaceCursor(p);
    return true;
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

LineEdit EditSearchLine(Program& p, std::uint8_t keyCode) {
    if (keyCode == kKeyBackspace)
        return EraseLastLetter(p) ? LineEdit::kWordChanged : LineEdit::kEdited;
    if (keyCode == kKeyBlank) {
        EndTypedWord(p);
        return LineEdit::kEdited;
    }
    if (keyCode >= 0x80) return LineEdit::kNotOurs;
    const std::optional<std::uint8_t> letter = MapKey(static_cast<char>(keyCode));
    if (!letter) return LineEdit::kNotOurs;
    TypeKey(p, *letter);
    return LineEdit::kEdited;
}

namespace {

// The field's cells as runs, for DrawSearchLine: true when that gives the
// cells and the cursor writing cell by cell would, the field lying within a
// row and the word holding no byte WriteChar acts on.
bool DrawSearchLineAsRuns(Program& p, const std::uint8_t* visual, int length) {
    const ScreenLayout& l = p.layout;
    if (l.searchLeft < 1 || l.searchRight > kScreenColumns || ColumnOf(p, length) < 1 ||
        l.searchRow < 1 || l.searchRow > kScreenRows)
        return false;
    for (int i = 0; i < length; ++i)
        if (IsControlByte(visual[i])) return false;
    Console& c = p.console;
    static const Str kDashes = Replicate(Str(Bytes({kEmptyCell})), kScreenColumns);
    const int firstTyped = ColumnOf(p, length);
    if (firstTyped > l.searchLeft) {
        WriteCell(p, l.searchLeft, kEmptyCell, p.colours.searchFieldFore);
        WriteBytes(c, kDashes.data(), firstTyped - l.searchLeft - 1);
    }
    if (length > 0) {
        WriteCell(p, firstTyped, visual[0], p.colours.searchFore);
        WriteBytes(c, visual + 1, length - 1);
    }
    PlaceCursor(p);
    return true;
}

}  // namespace

// Drawn on every redraw, so the dashes and the word go as runs of cells.
void DrawSearchLine(Program& p) {
    const PStr<20>& text = p.searchLine.text;
    std::uint8_t visual[PStr<20>::capacity];
    std::reverse_copy(text.data(), text.data() + text.size(), visual);
    if (DrawSearchLineAsRuns(p, visual, text.size())) return;
    const int firstTyped = ColumnOf(p, text.size());
    for (int column = p.layout.searchLeft; column < firstTyped; ++column)
        WriteCell(p, column, kEmptyCell, p.colours.searchFieldFore);
    for (int i = 0; i < text.size(); ++i)
        WriteCell(p, firstTyped + i, visual[i], p.colours.searchFore);
    PlaceCursor(p);
}

}  // namespace fehrest
