// The glyph-form tables and the two shaping rules of typing: the connecting
// form a letter takes after a joining byte, and the word-ending form the blank
// gives the last letter. The search line editor and the builder both shape
// through these, so a stored word and a typed one always agree.
#include "persian/forms.h"

#include <algorithm>

#include "persian/keyboard_map.h"
#include "platform/keys.h"

namespace fehrest {

const std::array<std::uint8_t, 26> JoinForms = {
    0xA8, 0xAA, 0x99, 0x93, 0xF3, 0xFB, 0x97, 0xF7, 0xF5, 0x8E, 0xA1, 0x9F, 0xAE,
    0xEC, 0xEA, 0xE4, 0xAC, 0xE8, 0xFA, 0xE3, 0xE7, 0xEE, 0xF0, 0x9B, 0x9D, 0x95,
};

// Yeh with hamza has no separate glyph: its word-ending form is final yeh.
const std::array<std::uint8_t, 26> SeparateForms = {
    0xA7, 0xA9, 0x98, 0x92, 0xF1, 0xF9, 0x96, 0xF6, 0xF4, 0xFC, 0xA0, 0x9E, 0xAD,
    0xEB, 0xE9, 0xE1, 0xAB, 0xE5, 0xF9, 0xE2, 0xE6, 0xED, 0xEF, 0x9A, 0x9C, 0x94,
};

// JoinForms, then tah and zah (one glyph everywhere, so the blank leaves them)
// and joining yeh (which the blank reshapes by its own rule).
const std::array<std::uint8_t, 29> JoiningSet = {
    0xA8, 0xAA, 0x99, 0x93, 0xF3, 0xFB, 0x97, 0xF7, 0xF5, 0x8E, 0xA1, 0x9F, 0xAE, 0xEC, 0xEA,
    0xE4, 0xAC, 0xE8, 0xFA, 0xE3, 0xE7, 0xEE, 0xF0, 0x9B, 0x9D, 0x95, 0xAF, 0xE0, 0xFE,
};

namespace {

constexpr std::uint8_t kYehJoining = 0xFE;
constexpr std::uint8_t kYehFinal = 0xFC;
constexpr std::uint8_t kYehIsolated = 0xFD;
constexpr int kLineLength = 20;

// The letters whose key types a form that cannot join backwards: each with
// the form it takes after a joining byte. The keyboard map types every other
// letter in a form that serves both positions.
struct ConnectingPair {
    std::uint8_t typed;
    std::uint8_t connected;
};
const ConnectingPair kConnectingPairs[] = {
    {0x90, 0x91},  // alef: isolated -> final
    {0xE8, 0xE7},  // ghain: initial -> medial
    {0xE4, 0xE3},  // ain: initial -> medial
    {0xFB, 0xFA},  // heh: initial -> medial
};

}  // namespace

bool InJoiningSet(std::uint8_t b) {
    return std::find(JoiningSet.begin(), JoiningSet.end(), b) != JoiningSet.end();
}

std::optional<std::uint8_t> SeparateFormOf(std::uint8_t b) {
    auto at = std::find(JoinForms.begin(), JoinForms.end(), b);
    if (at == JoinForms.end()) return std::nullopt;
    return SeparateForms[at - JoinForms.begin()];
}

std::uint8_t ConnectingForm(std::uint8_t b, std::uint8_t before) {
    if (!InJoiningSet(before)) return b;
    for (const ConnectingPair& pair : kConnectingPairs)
        if (pair.typed == b) return pair.connected;
    return b;
}

std::uint8_t WordEndingForm(std::uint8_t last, bool hasBefore, std::uint8_t before) {
    std::uint8_t ending = SeparateFormOf(last).value_or(last);
    if (ending == kYehJoining && hasBefore)
        ending = InJoiningSet(before) ? kYehFinal : kYehIsolated;
    return ending;
}

namespace {

template <int Cap>
void EndWordOf(PStr<Cap>& word) {
    const int i = word.size();
    if (i == 0) return;
    const bool hasBefore = i > 1;
    word.at1(i) = WordEndingForm(word.at1(i), hasBefore, hasBefore ? word.at1(i - 1) : 0);
}

}  // namespace

void EndWord(Str& word) {
    EndWordOf(word);
}
void EndWord(PStr<20>& word) {
    EndWordOf(word);
}

int TypeLetter(PStr<20>& text, std::uint8_t& cursor, std::uint8_t letter) {
    const int written = cursor;
    if (cursor > 1) letter = ConnectingForm(letter, text.at1(cursor - 1));
    if (text.size() < kLineLength) {
        text.push_back(letter);
        if (cursor < kLineLength) ++cursor;
    } else {
        text.at1(cursor) = letter;
    }
    return written;
}

Str TypeWord(const char* keys) {
    PStr<20> text;
    std::uint8_t cursor = 1;
    for (const char* k = keys; *k != '\0'; ++k) {
        const auto key = static_cast<std::uint8_t>(*k);
        if (key == kKeyBlank) {
            EndWord(text);
        } else if (key == kKeyBackspace) {
            if (!text.empty()) --text.length;
            cursor = static_cast<std::uint8_t>(text.size() + 1);
        } else if (std::optional<std::uint8_t> b = MapKey(*k)) {
            TypeLetter(text, cursor, *b);
        }
    }
    EndWord(text);
    return text;
}

}  // namespace fehrest
