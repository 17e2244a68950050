// UTF-8 checking and the normalisation of source text to what the code page
// can hold. Nothing is dropped silently except the diacritics, which the code
// page has no marks for and which readers do not type, and the marks that
// only steer an editor's layout (RLM, LRM, ALM, ZWJ).
#include "normalise.h"

#include <utf8proc.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "format/file_format.h"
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

// The Arabic separators of numbers, written as the code page writes them: the
// decimal separator as the slash Persian uses in its place, the thousands
// separator as the comma.
const Replacement kSeparators[] = {
    {U'\u066B', U'/'},       // Arabic decimal separator
    {U'\u066C', U'\u060C'},  // Arabic thousands separator -> Arabic comma
};

constexpr char32_t kHeh = U'\u0647', kHehWithHamza = U'\u06C0', kHamzaAbove = U'\u0654';
constexpr char32_t kFarsiYeh = U'\u06CC', kYehWithHamza = U'\u0626';

bool IsDiacritic(char32_t c) {
    return (c >= U'\u064B' && c <= U'\u0652') || c == U'\u0670';
}

// Marks that steer the direction or the joining in an editor and show nothing.
bool IsFormattingMark(char32_t c) {
    return c == U'\u200E' || c == U'\u200F' || c == U'\u061C' || c == U'\u200D';
}

char32_t PersianDigitOf(char32_t c) {
    if (c >= U'0' && c <= U'9') return U'\u06F0' + (c - U'0');
    if (c >= U'\u0660' && c <= U'\u0669') return U'\u06F0' + (c - U'\u0660');
    return 0;
}

// A character as the code page writes it: heh with hamza above as heh,
// look-alike letters, digits and separators replaced.
char32_t PlainFormOf(char32_t c) {
    if (c == kHehWithHamza) return kHeh;
    for (const Replacement& r : kLookAlikes)
        if (r.from == c) return r.to;
    for (const Replacement& r : kSeparators)
        if (r.from == c) return r.to;
    if (char32_t digit = PersianDigitOf(c)) return digit;
    return c;
}

// A mark that NFC may compose with the character before it. The code page's
// own characters are all starters, so most texts never ask utf8proc.
bool IsCombining(char32_t c) {
    if (c < 0x300 || c == kZwnj || (c >= U'\u06F0' && c <= U'\u06F9') || IsCodePageLetter(c))
        return false;
    return utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->combining_class != 0;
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

// A starter and the combining marks after it, as a byte range of the text.
struct Cluster {
    std::ptrdiff_t begin = 0, end = 0;
    int index = 0;  // character index of the starter in the text
    int count = 0;  // characters in the range
    char32_t first = 0;
};

// Marks beyond these on one letter start a cluster of their own, which no
// composition takes: bounded work for a hostile run of marks.
constexpr int kMaxCluster = 16;
// The text the longest wrapped entry holds, blanks aside: every other
// character takes a byte of some list line.
constexpr int kMaxTextBytes = kMaxTextLines * kListWidth;

struct TextNormaliser {
    std::u32string& out;
    BuildError& err;
    int line = 0, firstColumn = 0;
    int bytes = 0;     // characters kept that take a byte, blanks aside
    int blankRun = 0;  // blanks kept since the last other character

    bool Fail(int index, std::string message) {
        err.line = line;
        err.column = firstColumn + index;
        err.message = std::move(message);
        return false;
    }

    bool Take(char32_t c, int index) {
        // Printable ASCII but the blank and 'A' stands as it is, a digit as
        // the Persian one.
        if (c > U' ' && c < 0x7F && c != U'A')
            return Keep(c >= U'0' && c <= U'9' ? U'\u06F0' + (c - U'0') : c, index);
        // The code page's letters, most of any text, stand as they are.
        if (!IsCodePageLetter(c)) {
            if (IsDiacritic(c) || IsFormattingMark(c)) return true;
            if (c == kHamzaAbove && !out.empty()) {
                // The code page has no hamza above: heh keeps its own shape,
                // and yeh takes the one letter of it that it has.
                if (out.back() == kHeh) return true;
                if (out.back() == kFarsiYeh) return out.back() = kYehWithHamza, true;
            }
            c = PlainFormOf(c);
            if (c == kZwnj) {
                // A second ZWNJ in a row changes no joining.
                blankRun = 0;
                if (out.empty() || out.back() != kZwnj) out.push_back(c);
                return true;
            }
            if (c == U' ') {
                // A run of blanks longer than a list line ends the line it
                // starts in, and wrapping skips the rest of it, whatever its
                // length.
                if (++blankRun <= kListWidth + 1) out.push_back(c);
                return true;
            }
            if (!IsCodePageLetter(c) && NonLetterByte(c) == 0) {
                std::string message = "character " + Describe(c) + " has no place in the code page";
                if (c == U'A') message += " (a title reads the byte of 'A' as alef with madda)";
                return Fail(index, message);
            }
        }
        return Keep(c, index);
    }

    // A character that takes a byte.
    bool Keep(char32_t c, int index) {
        blankRun = 0;
        if (++bytes > kMaxTextBytes)
            return Fail(index, "text wraps into more than " + std::to_string(kMaxTextLines) +
                                   " lines of " + std::to_string(kListWidth) + " columns");
        out.push_back(c);
        return true;
    }

    // A lone character as it is; a letter with marks composed first, each
    // character of the result standing at the column of the one it replaces.
    bool TakeCluster(std::string_view utf8, const Cluster& cluster) {
        if (cluster.count <= 1) return cluster.count == 0 || Take(cluster.first, cluster.index);
        return TakeComposed(utf8, cluster);
    }

    bool TakeComposed(std::string_view utf8, const Cluster& cluster) {
        const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data()) + cluster.begin;
        const utf8proc_ssize_t length = cluster.end - cluster.begin;
        utf8proc_int32_t composed[kMaxCluster * 4];
        const auto options = static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE);
        utf8proc_ssize_t n = utf8proc_decompose(bytes, length, composed, kMaxCluster * 4, options);
        if (n < 0 || n > kMaxCluster * 4) return Fail(cluster.index, "invalid UTF-8");
        n = utf8proc_normalize_utf32(composed, n, options);
        for (utf8proc_ssize_t k = 0; k < n; ++k) {
            const int index =
                cluster.index + static_cast<int>(std::min<utf8proc_ssize_t>(k, cluster.count - 1));
            if (!Take(static_cast<char32_t>(composed[k]), index)) return false;
        }
        return true;
    }
};

}  // namespace

bool IsValidUtf8(std::string_view bytes, std::size_t& badOffset) {
    const auto* at = reinterpret_cast<const utf8proc_uint8_t*>(bytes.data());
    std::size_t i = 0;
    while (i < bytes.size()) {
        // ASCII, most of a source's bytes, eight at a time.
        std::uint64_t eight = 0;
        if (i + sizeof eight <= bytes.size()) {
            std::memcpy(&eight, bytes.data() + i, sizeof eight);
            if ((eight & 0x8080808080808080) == 0) {
                i += sizeof eight;
                continue;
            }
        }
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        utf8proc_int32_t c = 0;
        const utf8proc_ssize_t n =
            utf8proc_iterate(at + i, static_cast<utf8proc_ssize_t>(bytes.size() - i), &c);
        if (n <= 0) {
            badOffset = i;
            return false;
        }
        i += static_cast<std::size_t>(n);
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

bool NormaliseText(std::string_view utf8, int line, int firstColumn, std::u32string& out,
                   BuildError& err) {
    TextNormaliser n{out, err, line, firstColumn};
    out.clear();
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(utf8.data());
    const auto size = static_cast<utf8proc_ssize_t>(utf8.size());
    Cluster cluster;
    utf8proc_ssize_t at = 0;
    for (int index = 0; at < size; ++index) {
        utf8proc_int32_t c = bytes[at];
        const utf8proc_ssize_t length = c < 0x80 ? 1 : utf8proc_iterate(bytes + at, size - at, &c);
        if (length <= 0) return n.Fail(index, "invalid UTF-8");
        const auto ch = static_cast<char32_t>(c);
        if (cluster.count > 0 && cluster.count < kMaxCluster && IsCombining(ch)) {
            ++cluster.count;
        } else {
            if (!n.TakeCluster(utf8, cluster)) return false;
            cluster = {at, at, index, 1, ch};
        }
        at += length;
        cluster.end = at;
    }
    return n.TakeCluster(utf8, cluster);
}

}  // namespace fehrest::tools
