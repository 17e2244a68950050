// The search line editor driven key by key on a fresh run state: the typed
// word, the cursor, the cells of the field and the reset of the word search.
#include "persian/search_line.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "records/program.h"

namespace fehrest {
namespace {

constexpr int kRow = 24;
constexpr int kFieldLeft = 43;
constexpr int kFieldRight = 62;

// A run state whose field shows the hyphens the main screen draws, with the
// screen cursor where the main loop puts it before reading a key, and a word
// search in progress so that a reset shows.
std::unique_ptr<Program> FreshProgram() {
    auto p = std::make_unique<Program>();
    for (int column = kFieldLeft; column <= kFieldRight; ++column) {
        const int at = CellOffset(column, kRow);
        p->console.cells[at] = '-';
        p->console.cells[at + 1] = Attr(7, 0);
    }
    GotoXY(p->console, 62, kRow);
    p->words.state.lastWord = "searched";
    p->words.state.currentRecord = 5;
    return p;
}

// Whether any of the keys reported the word changed.
bool TypeKeys(Program& p, const std::string& keys) {
    bool changed = false;
    for (char k : keys)
        changed |= EditSearchLine(p, static_cast<std::uint8_t>(k)) == LineEdit::kWordChanged;
    return changed;
}

// The field must show the word right to left from column 62 in light red, and
// grey hyphens in the cells left of it, all on black.
void ExpectField(const Program& p, const Str& text) {
    for (int column = kFieldLeft; column <= kFieldRight; ++column) {
        const int i = 63 - column;
        const bool typed = i <= text.size();
        EXPECT_EQ(CharAt(p.console, column, kRow), typed ? text.at1(i) : '-')
            << "column " << column;
        EXPECT_EQ(AttrAt(p.console, column, kRow), typed ? Attr(12, 0) : Attr(7, 0))
            << "column " << column;
    }
}

struct EditCase {
    const char* name;
    std::string keys;
    Str text;
    bool resets;
};

const std::string kEighteenDals(18, 'n');

const EditCase kEditCases[] = {
    {"salam", "sghl ", Bytes({0xA8, 0xF3, 0x91, 0xF4}), false},
    {"heh after joining", "fi", Bytes({0x93, 0xFA}), false},
    {"heh after joining, ended", "fi ", Bytes({0x93, 0xF9}), false},
    {"heh after dal", "ni", Bytes({0xA2, 0xFB}), false},
    {"heh after dal, ended", "ni ", Bytes({0xA2, 0xF9}), false},
    {"ain", "fu", Bytes({0x93, 0xE3}), false},
    {"ain, ended", "fu ", Bytes({0x93, 0xE2}), false},
    {"ghain", "fy", Bytes({0x93, 0xE7}), false},
    {"ghain, ended", "fy ", Bytes({0x93, 0xE6}), false},
    {"yeh after joining", "fd ", Bytes({0x93, 0xFC}), false},
    {"yeh after dal", "nd ", Bytes({0xA2, 0xFD}), false},
    {"lone yeh", "d ", Bytes({0xFE}), false},
    {"after tah", "xh", Bytes({0xAF, 0x91}), false},
    {"after zah", "zi", Bytes({0xE0, 0xFA}), false},
    {"after tah and the blank", "x h", Bytes({0xAF, 0x91}), false},
    {"after a separate form", "f h", Bytes({0x92, 0x90}), false},
    {"letter before stays", "fsh", Bytes({0x93, 0xA8, 0x91}), false},
    {"keys outside the map", "f#!@~`$%&*+", Bytes({0x93}), false},
    {"backspace", "fsd\b", Bytes({0x93, 0xA8}), true},
    {"backspace keeps the separate form", "nf d\b", Bytes({0xA2, 0x92}), true},
    {"backspace on empty", "\b", Str(), false},
    {"blank on empty", "  ", Str(), false},
    {"backspace to empty then blank", "f\b ", Str(), true},
    {"twentieth letter", kEighteenDals + "fn", Bytes({0x93, 0xA2}), false},
    {"twenty-first overwrites", kEighteenDals + "fnh", Bytes({0x93, 0x91}), false},
    {"full line ended", kEighteenDals + "fnl ", Bytes({0x93, 0xF4}), false},
    {"full line backspace", kEighteenDals + "fnh\b", Bytes({0x93}), true},
};

TEST(SearchLine, EditsTheWordTheFieldAndTheCursor) {
    for (const EditCase& c : kEditCases) {
        SCOPED_TRACE(c.name);
        auto p = FreshProgram();
        const bool changed = TypeKeys(*p, c.keys);
        const SearchLine& line = p->searchLine;
        Str want = c.text;
        if (c.keys.starts_with(kEighteenDals)) want = Str(std::string(18, '\xA2')) + c.text;
        EXPECT_EQ(line.text, want);
        const int cursor = want.size() < 20 ? want.size() + 1 : 20;
        EXPECT_EQ(line.cursor, cursor);
        EXPECT_EQ(changed, c.resets);
        EXPECT_EQ(p->console.cursorX, 63 - cursor);
        EXPECT_EQ(p->console.cursorY, kRow);
        ExpectField(*p, want);
    }
}

TEST(SearchLine, TellsWhichKeysAreItsOwn) {
    struct Case {
        std::uint8_t key;
        bool own;
    };
    const Case cases[] = {{'a', true},  {'^', true},   {8, true},    {32, true},
                          {13, false},  {27, false},   {0, false},   {'#', false},
                          {'~', false}, {0xE4, false}, {0x7F, false}};
    for (const Case& c : cases) {
        auto p = FreshProgram();
        EXPECT_EQ(EditSearchLine(*p, c.key) != LineEdit::kNotOurs, c.own) << int(c.key);
    }
}

TEST(SearchLine, KeysOutsideTheMapLeaveTheScreenAlone) {
    auto p = FreshProgram();
    TypeKeys(*p, "sg");
    const ScreenSnapshot before = p->console.cells;
    for (int key : {13, 27, 0, int('!'), 0x90}) EditSearchLine(*p, std::uint8_t(key));
    EXPECT_EQ(p->console.cells, before);
    EXPECT_EQ(p->searchLine.text, Bytes({0xA8, 0xF3}));
}

TEST(SearchLine, DrawShowsTheWordInVisualOrder) {
    for (const Str& text : {Str(), Bytes({0xA8, 0xF3, 0x91, 0xF4}), Str(std::string(20, '\xA2'))}) {
        Program p;
        p.searchLine.text = text;
        p.searchLine.cursor = static_cast<std::uint8_t>(text.size() < 20 ? text.size() + 1 : 20);
        DrawSearchLine(p);
        ExpectField(p, text);
        EXPECT_EQ(p.console.cursorX, 63 - p.searchLine.cursor);
        EXPECT_EQ(p.console.cursorY, kRow);
    }
}

}  // namespace
}  // namespace fehrest
