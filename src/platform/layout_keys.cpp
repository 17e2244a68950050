// Typing on a Persian keyboard layout: the terminal delivers Unicode letters,
// the program wants the Latin key that types the same letter through
// KeyboardMap. Where a letter has a plain and a shifted key, the plain key
// (the joining form) is the one: the search line editor shapes it from there,
// just as when the reader types the Latin key.
//
// The Arabic yeh, alef maksura and kaf stand for the Persian yeh and keheh,
// which is what an Arabic layout user means by them. The ZWNJ inside a word
// (Shift+Space on the standard Persian layout) ends the letter before it
// where the word goes on, as the word list stores such a word: the blank key
// does that on the search line.
#include "platform/layout_keys.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace fehrest {
namespace {

struct LayoutKey {
    char32_t letter;
    char key;
};

// Sorted by letter.
const LayoutKey kLayoutKeys[] = {
    {U'\u060C', '^'},   // Arabic comma: the map types a comma only as ASCII
    {U'\u061F', '?'},   // Arabic question mark
    {U'\u0621', 'M'},   // hamza
    {U'\u0622', '>'},   // alef with madda
    {U'\u0626', 'm'},   // yeh with hamza
    {U'\u0627', 'h'},   // alef
    {U'\u0628', 'f'},   // beh
    {U'\u062A', 'j'},   // teh
    {U'\u062B', 'e'},   // theh
    {U'\u062C', '['},   // jeem
    {U'\u062D', 'p'},   // hah
    {U'\u062E', 'o'},   // khah
    {U'\u062F', 'n'},   // dal
    {U'\u0630', 'b'},   // thal
    {U'\u0631', 'v'},   // reh
    {U'\u0632', 'c'},   // zain
    {U'\u0633', 's'},   // seen
    {U'\u0634', 'a'},   // sheen
    {U'\u0635', 'w'},   // sad
    {U'\u0636', 'q'},   // dad
    {U'\u0637', 'x'},   // tah
    {U'\u0638', 'z'},   // zah
    {U'\u0639', 'u'},   // ain
    {U'\u063A', 'y'},   // ghain
    {U'\u0640', '_'},   // tatweel
    {U'\u0641', 't'},   // feh
    {U'\u0642', 'r'},   // qaf
    {U'\u0643', ';'},   // Arabic kaf
    {U'\u0644', 'g'},   // lam
    {U'\u0645', 'l'},   // meem
    {U'\u0646', 'k'},   // noon
    {U'\u0647', 'i'},   // heh
    {U'\u0648', ','},   // waw
    {U'\u0649', 'd'},   // alef maksura
    {U'\u064A', 'd'},   // Arabic yeh
    {U'\u067E', '\\'},  // peh
    {U'\u0686', ']'},   // tcheh
    {U'\u0698', '.'},   // jeh
    {U'\u06A9', ';'},   // keheh
    {U'\u06AF', '\''},  // gaf
    {U'\u06CC', 'd'},   // Persian yeh
    {U'\u200C', ' '},   // ZWNJ: the letter before it takes its final form, as the blank gives it
    {U'\uFEFB', 'B'},   // lam-alef, where a layout sends the ligature
};

}  // namespace

char LatinKeyForUnicode(char32_t ch) {
    for (char32_t zero : {U'\u06F0', U'\u0660'})  // Persian and Arabic-Indic digits
        if (ch >= zero && ch <= zero + 9) return static_cast<char>('0' + (ch - zero));
    auto it = std::lower_bound(std::begin(kLayoutKeys), std::end(kLayoutKeys), ch,
                               [](const LayoutKey& k, char32_t c) { return k.letter < c; });
    return (it != std::end(kLayoutKeys) && it->letter == ch) ? it->key : 0;
}

}  // namespace fehrest
