// The Persian DOS code page as data: one row per letter byte with its base
// letter and the forms it draws, and the code page 437 glyphs of the control
// and box-drawing positions. The screen's presentation forms live elsewhere.
#include "persian/code_page.h"

#include <array>

namespace fehrest {
namespace {

enum FormMask : std::uint8_t {
    kIso = 1 << static_cast<int>(Form::kIsolated),
    kFin = 1 << static_cast<int>(Form::kFinal),
    kIni = 1 << static_cast<int>(Form::kInitial),
    kMed = 1 << static_cast<int>(Form::kMedial),
    kAll = kIso | kFin | kIni | kMed,
    kIsoFin = kIso | kFin,
    kIniMed = kIni | kMed,
};

struct LetterByte {
    std::uint8_t byte;
    char32_t letter;
    std::uint8_t forms;
};

// Lam-alef (F2) is left out: it is two letters, looked up by no single one.
const LetterByte kLetters[] = {
    {0x8D, U'\u0622', kAll},    {0x8E, U'\u0626', kIniMed}, {0x8F, U'\u0621', kAll},
    {0x90, U'\u0627', kIso},    {0x91, U'\u0627', kFin},    {0x92, U'\u0628', kIsoFin},
    {0x93, U'\u0628', kIniMed}, {0x94, U'\u067E', kIsoFin}, {0x95, U'\u067E', kIniMed},
    {0x96, U'\u062A', kIsoFin}, {0x97, U'\u062A', kIniMed}, {0x98, U'\u062B', kIsoFin},
    {0x99, U'\u062B', kIniMed}, {0x9A, U'\u062C', kIsoFin}, {0x9B, U'\u062C', kIniMed},
    {0x9C, U'\u0686', kIsoFin}, {0x9D, U'\u0686', kIniMed}, {0x9E, U'\u062D', kIsoFin},
    {0x9F, U'\u062D', kIniMed}, {0xA0, U'\u062E', kIsoFin}, {0xA1, U'\u062E', kIniMed},
    {0xA2, U'\u062F', kAll},    {0xA3, U'\u0630', kAll},    {0xA4, U'\u0631', kAll},
    {0xA5, U'\u0632', kAll},    {0xA6, U'\u0698', kAll},    {0xA7, U'\u0633', kIsoFin},
    {0xA8, U'\u0633', kIniMed}, {0xA9, U'\u0634', kIsoFin}, {0xAA, U'\u0634', kIniMed},
    {0xAB, U'\u0635', kIsoFin}, {0xAC, U'\u0635', kIniMed}, {0xAD, U'\u0636', kIsoFin},
    {0xAE, U'\u0636', kIniMed}, {0xAF, U'\u0637', kAll},    {0xE0, U'\u0638', kAll},
    {0xE1, U'\u0639', kIso},    {0xE2, U'\u0639', kFin},    {0xE3, U'\u0639', kMed},
    {0xE4, U'\u0639', kIni},    {0xE5, U'\u063A', kIso},    {0xE6, U'\u063A', kFin},
    {0xE7, U'\u063A', kMed},    {0xE8, U'\u063A', kIni},    {0xE9, U'\u0641', kIsoFin},
    {0xEA, U'\u0641', kIniMed}, {0xEB, U'\u0642', kIsoFin}, {0xEC, U'\u0642', kIniMed},
    {0xED, U'\u06A9', kIsoFin}, {0xEE, U'\u06A9', kIniMed}, {0xEF, U'\u06AF', kIsoFin},
    {0xF0, U'\u06AF', kIniMed}, {0xF1, U'\u0644', kIsoFin}, {0xF3, U'\u0644', kIniMed},
    {0xF4, U'\u0645', kIsoFin}, {0xF5, U'\u0645', kIniMed}, {0xF6, U'\u0646', kIsoFin},
    {0xF7, U'\u0646', kIniMed}, {0xF8, U'\u0648', kAll},    {0xF9, U'\u0647', kIsoFin},
    {0xFA, U'\u0647', kMed},    {0xFB, U'\u0647', kIni},    {0xFC, U'\u06CC', kFin},
    {0xFD, U'\u06CC', kIso},    {0xFE, U'\u06CC', kIniMed},
};

constexpr std::uint8_t kLamAlef = 0xF2;

// Code page 437 glyphs of 01..1F (00 has none).
const char32_t kControlGlyphs[32] = {
    0,         U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
    U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
    U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
    U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC',
};
constexpr char32_t kDeleteGlyph = U'\u2302';

// Code page 437 shades and box drawing, B0..DF.
const char32_t kBoxGlyphs[48] = {
    U'\u2591', U'\u2592', U'\u2593', U'\u2502', U'\u2524', U'\u2561', U'\u2562', U'\u2556',
    U'\u2555', U'\u2563', U'\u2551', U'\u2557', U'\u255D', U'\u255C', U'\u255B', U'\u2510',
    U'\u2514', U'\u2534', U'\u252C', U'\u251C', U'\u2500', U'\u253C', U'\u255E', U'\u255F',
    U'\u255A', U'\u2554', U'\u2569', U'\u2566', U'\u2560', U'\u2550', U'\u256C', U'\u2567',
    U'\u2568', U'\u2564', U'\u2565', U'\u2559', U'\u2558', U'\u2552', U'\u2553', U'\u256B',
    U'\u256A', U'\u2518', U'\u250C', U'\u2588', U'\u2584', U'\u258C', U'\u2590', U'\u2580',
};

const LetterByte* FindLetterByte(std::uint8_t b) {
    for (const LetterByte& row : kLetters)
        if (row.byte == b) return &row;
    return nullptr;
}

std::uint8_t MaskOf(Form f) {
    return static_cast<std::uint8_t>(1 << static_cast<int>(f));
}

// Where the code page lacks a form, the one that looks the same from the
// side that matters: a letter that cannot join forward is written at the
// start of a word as isolated and inside one as final, and the reverse for a
// letter that only has joining glyphs (yeh with hamza).
Form PartnerForm(Form f) {
    switch (f) {
        case Form::kIsolated:
            return Form::kInitial;
        case Form::kFinal:
            return Form::kMedial;
        case Form::kInitial:
            return Form::kIsolated;
        case Form::kMedial:
            return Form::kFinal;
    }
    return f;
}

std::uint8_t ByteDrawing(char32_t letter, Form f) {
    for (const LetterByte& row : kLetters)
        if (row.letter == letter && (row.forms & MaskOf(f)) != 0) return row.byte;
    return 0;
}

}  // namespace

std::u32string UnicodeOfByte(std::uint8_t b) {
    if (b == 0) return {};
    if (b < 0x20) return {kControlGlyphs[b]};
    if (b < 0x7F) return {char32_t(b)};
    if (b == 0x7F) return {kDeleteGlyph};
    if (b <= 0x89) return {char32_t(U'\u06F0' + (b - 0x80))};
    if (b == 0x8A) return {U'\u060C'};
    if (b == 0x8B) return {U'\u0640'};
    if (b == 0x8C) return {U'\u061F'};
    if (b >= 0xB0 && b <= 0xDF) return {kBoxGlyphs[b - 0xB0]};
    if (b == kLamAlef) return {U'\u0644', U'\u0627'};
    if (b == 0xFF) return {U'\u00A0'};
    if (const LetterByte* row = FindLetterByte(b)) return {row->letter};
    return {};
}

bool IsLetterByte(std::uint8_t b) {
    return (b >= 0x8D && b <= 0xAF) || (b >= 0xE0 && b <= 0xFE);
}

bool ByteServesForm(std::uint8_t b, Form f) {
    if (b == kLamAlef) return true;
    const LetterByte* row = FindLetterByte(b);
    return row != nullptr && (row->forms & MaskOf(f)) != 0;
}

std::uint8_t ByteForLetter(char32_t letter, Form f) {
    if (std::uint8_t b = ByteDrawing(letter, f)) return b;
    return ByteDrawing(letter, PartnerForm(f));
}

}  // namespace fehrest
