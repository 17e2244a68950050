// UTF-8 decoding and the normalisation of source text to what the code page
// can hold. Nothing is dropped silently except the diacritics, which the code
// page has no marks for and which readers do not type.
#include "normalise.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

#include "persian/code_page.h"

namespace fehrest::tools {
namespace {

struct Replacement {
    char32_t from, to;
};

// Arabic letters that Persian writes with its own look-alikes.
const Replacement kLookAlikes[] = {
    {U'\u064A', U'\u06CC'},  // Arabic yeh -> Farsi yeh
    {U'\u0649', U'\u06CC'},  // alef maksura -> Farsi yeh
    {U'\u0643', U'\u06A9'},  // Arabic kaf -> keheh
    {U'\u0629', U'\u0647'},  // teh marbuta -> heh
};

bool IsDiacritic(char32_t c) {
    return (c >= U'\u064B' && c <= U'\u0652') || c == U'\u0670';
}

char32_t PersianDigitOf(char32_t c) {
    if (c >= U'0' && c <= U'9') return U'\u06F0' + (c - U'0');
    if (c >= U'\u0660' && c <= U'\u0669') return U'\u06F0' + (c - U'\u0660');
    return 0;
}

std::string Describe(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    if (c < 0x20 || c == 0x7F) return code;
    std::string text(1, '\'');
    text += EncodeUtf8(std::u32string(1, c));
    text += "' (";
    text += code;
    text += ')';
    return text;
}

// ByteForLetter for every letter and form, looked up once: the builder asks
// for each character of every text.
using FormBytes = std::array<std::uint8_t, 4>;
std::vector<FormBytes> LetterTable() {
    std::vector<FormBytes> table(kLastLetter - kFirstLetter + 1);
    for (char32_t c = kFirstLetter; c <= kLastLetter; ++c)
        for (Form f : {Form::kIsolated, Form::kFinal, Form::kInitial, Form::kMedial})
            table[c - kFirstLetter][static_cast<int>(f)] = ByteForLetter(c, f);
    return table;
}

// The comma, tatweel, question mark, no-break space and box drawing, sorted by
// character, as the code page table says they draw.
std::vector<std::pair<char32_t, std::uint8_t>> OtherNonLetters() {
    std::vector<std::pair<char32_t, std::uint8_t>> table;
    for (int b = 0x8A; b <= 0xFF; ++b) {
        const auto byte = static_cast<std::uint8_t>(b);
        const bool wanted = byte <= 0x8C || (byte >= 0xB0 && byte <= 0xDF) || byte == 0xFF;
        const std::u32string u = UnicodeOfByte(byte);
        if (wanted && u.size() == 1) table.emplace_back(u[0], byte);
    }
    std::sort(table.begin(), table.end());
    return table;
}

}  // namespace

bool DecodeUtf8(std::string_view bytes, std::u32string& out, std::size_t& badOffset) {
    out.clear();
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t c = 0, least = 0;
        if (lead < 0x80) {
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, c = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, c = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, c = lead & 0x07, least = 0x10000;
        } else {
            badOffset = i;
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= bytes.size()) {
                badOffset = i;
                return false;
            }
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) {
                badOffset = i;
                return false;
            }
            c = (c << 6) | (next & 0x3F);
        }
        if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            badOffset = i;
            return false;
        }
        out.push_back(c);
        i += 1 + extra;
    }
    return true;
}

std::string EncodeUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

std::uint8_t NonLetterByte(char32_t c) {
    // The printable ASCII range but 'A', which a title reads back as alef
    // with madda.
    if (c >= 0x20 && c < 0x7F) return c == U'A' ? 0 : static_cast<std::uint8_t>(c);
    if (c >= U'\u06F0' && c <= U'\u06F9') return static_cast<std::uint8_t>(0x80 + (c - U'\u06F0'));
    static const std::vector<std::pair<char32_t, std::uint8_t>> others = OtherNonLetters();
    auto at = std::lower_bound(others.begin(), others.end(), std::make_pair(c, std::uint8_t{0}));
    return at != others.end() && at->first == c ? at->second : 0;
}

std::uint8_t LetterFormByte(char32_t letter, Form form) {
    static const std::vector<FormBytes> table = LetterTable();
    if (letter < kFirstLetter || letter > kLastLetter) return 0;
    return table[letter - kFirstLetter][static_cast<int>(form)];
}

const std::uint8_t* LetterForms(char32_t c) {
    static const std::vector<FormBytes> table = LetterTable();
    if (c < kFirstLetter || c > kLastLetter) return nullptr;
    const FormBytes& forms = table[c - kFirstLetter];
    return forms[static_cast<int>(Form::kIsolated)] != 0 ? forms.data() : nullptr;
}

bool IsCodePageLetter(char32_t c) {
    return LetterForms(c) != nullptr;
}

bool NormaliseText(std::u32string_view text, int line, int firstColumn, std::u32string& out,
                   BuildError& err) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        if (IsDiacritic(c)) continue;
        for (const Replacement& r : kLookAlikes)
            if (r.from == c) c = r.to;
        if (char32_t digit = PersianDigitOf(c)) c = digit;
        if (c == kZwnj || IsCodePageLetter(c) || NonLetterByte(c) != 0) {
            out.push_back(c);
            continue;
        }
        err.line = line;
        err.column = firstColumn + static_cast<int>(i);
        err.message = "character " + Describe(c) + " has no place in the code page";
        if (c == U'A') err.message += " (a title reads the byte of 'A' as alef with madda)";
        return false;
    }
    return true;
}

}  // namespace fehrest::tools
