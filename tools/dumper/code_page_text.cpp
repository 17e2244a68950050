// Undoing the builder's layout. The visual order is reversed into a first
// guess of the reading order; the runs that the bidirectional algorithm
// keeps left to right (numbers, Latin words) are turned back, brackets of the
// right-to-left runs lose their mirroring, and the guess is accepted when
// laying it out again gives the visual text back. Code page bytes stay bytes
// throughout, so the guess keeps its shaped forms.
//
// A dump lays out every title, so what each byte is to FriBidi is worked out
// once for all 256 bytes, the working arrays live from one line to the next,
// and within a line each distinct guess is laid out once: one pass of the
// algorithm tells both whether the guess gives the visual text and what the
// next refinement is.
//
// A bracket beside a Latin run looks the same standing in the run as standing
// mirrored in the right-to-left text around it, so a first reading may leave
// brackets unpaired that the visual text shows paired; such a reading gives
// way to one made with those pairs whole, when that one lays out alike.
//
// Some lines are decided from their bytes before any guess: one with
// nothing that stands left to right is right to left throughout, and one
// that shows a byte only a left-to-right run draws where no such run can
// stand has no reading, so only its first guess is made. In a line whose
// brackets cannot pair and whose numbers stand apart from Latin words, with
// right-to-left letters between, every level is forced, so one guess tells
// whether it has a reading at all.
#include "code_page_text.h"

#include <fribidi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <numeric>
#include <vector>

#include "normalise.h"
#include "persian/code_page.h"
#include "persian/forms.h"
#include "shaping.h"

namespace fehrest::tools {
namespace {

constexpr std::uint8_t kLamAlef = 0xF2;
// Guesses of the reading order tried before the first one is taken as it is.
constexpr int kRefineSteps = 6;
// No line the builder or the program writes is longer (titles wrap at 76
// bytes, a print line has 80 columns): a longer one comes from a damaged or
// hostile file, and only the first way of guessing is tried on it, so that
// the time a dump takes stays about linear in the file whatever it holds.
constexpr std::size_t kLongestWrittenLine = 255;

// A character's UTF-8 (lam-alef's is two letters) in a slot of fixed size,
// so that the output takes it in one copy of known length.
struct Utf8Slot {
    std::array<char, 4> bytes{};
    std::uint8_t length = 0;
};
// A byte gives at most a ZWNJ and four bytes of its own.
constexpr std::size_t kMostUtf8PerByte = 3 + 4;

Utf8Slot SlotOf(const std::u32string& text) {
    const std::string utf8 = EncodeUtf8(text);
    Utf8Slot slot;
    slot.length = static_cast<std::uint8_t>(std::min(utf8.size(), slot.bytes.size()));
    std::copy_n(utf8.begin(), slot.length, slot.bytes.begin());
    return slot;
}

enum class BracketSide : std::uint8_t { kNone, kOpens, kCloses };

// What a byte's type does to the levels around it, for the lines decided
// from their bytes: it stands left to right (Latin letters and numbers, at
// level 2 in a right-to-left paragraph), right to left, or it is neutral
// (separators and terminators with no number beside them are neutrals too).
// A type of any other kind leaves every line to the search.
enum class Strength : std::uint8_t { kNeutral, kLeftToRight, kRightToLeft, kOther };

Strength StrengthOf(FriBidiCharType type) {
    switch (type) {
        case FRIBIDI_TYPE_LTR:
        case FRIBIDI_TYPE_EN:
        case FRIBIDI_TYPE_AN:
            return Strength::kLeftToRight;
        case FRIBIDI_TYPE_RTL:
        case FRIBIDI_TYPE_AL:
            return Strength::kRightToLeft;
        case FRIBIDI_TYPE_WS:
        case FRIBIDI_TYPE_ON:
        case FRIBIDI_TYPE_CS:
        case FRIBIDI_TYPE_ES:
        case FRIBIDI_TYPE_ET:
            return Strength::kNeutral;
        default:
            return Strength::kOther;
    }
}

// What each code page byte is to the layout and to the UTF-8 output.
struct ByteFacts {
    // The character FriBidi sees for a byte: its letter, or what it draws.
    std::array<FriBidiChar, 256> bidiChar{};
    std::array<FriBidiCharType, 256> type{};
    std::array<FriBidiBracketType, 256> bracket{};
    // The same for bytes of the same type and bracket: all FriBidi sees.
    std::array<std::uint8_t, 256> kind{};
    // Blanks and the like, which go back to the paragraph's level where they
    // end a line; and whether any byte is a non-spacing mark.
    std::array<bool, 256> levelAtLineEnd{};
    bool anyNonSpacingMark = false;
    // The byte that draws a byte's mirror image in a right-to-left run; 0
    // for letters, lam-alef and bytes without one.
    std::array<std::uint8_t, 256> mirror{};
    // The byte drawn for a byte at an even level (itself) and at an odd one.
    std::array<std::array<char, 256>, 2> drawnAt{};
    // Whether a byte opens or closes a bracket pair, and of which kind.
    std::array<BracketSide, 256> bracketSide{};
    std::array<FriBidiBracketType, 256> bracketId{};
    // One bit for each kind of bracket, the same for both sides of a pair;
    // none for a kind past the bits, which leaves lines with it to the search.
    std::array<std::uint32_t, 256> bracketBit{};
    bool everyBracketHasABit = true;
    std::array<bool, 256> needsBidi{};  // Latin, digits, mirrored neutrals
    std::array<Strength, 256> strength{};
    // Neither the byte nor what it draws at an odd level stands left to
    // right: a line of such bytes is at level 1 throughout.
    std::array<bool, 256> staysRightToLeft{};
    // A neutral, not a bracket, that no byte draws at an odd level (the byte
    // that stands for nothing is laid out as a blank, and a right-to-left run
    // draws the blank's own byte): it shows only inside a left-to-right run.
    std::array<bool, 256> onlyLeftToRight{};
    std::array<bool, 256> leftToRight{}, rightToLeft{};
    // What a right-to-left run draws a neutral with, and a bracket with, is
    // again a neutral, or a bracket, and it draws every other byte as itself:
    // the neutrals of the visual text are neutrals of the reading too.
    bool neutralsStayNeutral = true;
    // Drawing at an odd level, done again on what it draws, gives a byte of
    // the same kind that it draws the same: so that byte stands for every
    // byte a right-to-left run draws so.
    bool oddDrawingUndone = true;
    bool oddDrawingKeepsType = true;  // a neutral is drawn as one of its type
    std::array<Utf8Slot, 256> utf8;   // U+FFFD for a byte that stands for nothing
    // A ZWNJ stood between a letter written in a separate form that could
    // have joined on and a letter after it.
    std::array<bool, 256> zwnjAfter{}, zwnjBefore{};
    Utf8Slot zwnjUtf8;
};

ByteFacts MakeByteFacts() {
    ByteFacts f;
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        const std::u32string u = UnicodeOfByte(b);
        f.bidiChar[i] = u.empty() ? U' ' : u[0];
        const bool letter = IsLetterByte(b);
        if (!letter && b != kLamAlef) f.mirror[i] = NonLetterByte(MirrorOf(f.bidiChar[i]));
        f.needsBidi[i] = (b < 0x80 && (std::isalnum(b) || MirrorOf(b) != b)) ||
                         (b >= 0x80 && b <= 0x89);  // Persian digits
        f.leftToRight[i] = (b < 0x80 && std::isalnum(b)) || (b >= 0x80 && b <= 0x89);
        f.rightToLeft[i] = letter || b == kLamAlef || b == 0x8B || b == 0x8C;
        f.utf8[i] = SlotOf(u.empty() ? std::u32string(1, U'\uFFFD') : u);
        f.zwnjAfter[i] = letter && u.size() == 1 &&
                         InJoiningSet(ByteForLetter(u[0], Form::kMedial)) && !InJoiningSet(b);
        f.zwnjBefore[i] = letter || b == kLamAlef;
    }
    for (int i = 0; i < 256; ++i) {
        f.drawnAt[0][i] = static_cast<char>(i);
        f.drawnAt[1][i] = static_cast<char>(f.mirror[i] != 0 ? f.mirror[i] : i);
    }
    fribidi_get_bidi_types(f.bidiChar.data(), 256, f.type.data());
    fribidi_get_bracket_types(f.bidiChar.data(), 256, f.type.data(), f.bracket.data());
    for (int i = 0; i < 256; ++i) {
        const FriBidiBracketType t = f.bracket[i];
        f.bracketId[i] = FRIBIDI_BRACKET_ID(t);
        if (t != FRIBIDI_NO_BRACKET)
            f.bracketSide[i] =
                FRIBIDI_IS_BRACKET_OPEN(t) ? BracketSide::kOpens : BracketSide::kCloses;
    }
    std::vector<std::pair<FriBidiCharType, FriBidiBracketType>> seen;
    for (int i = 0; i < 256; ++i) {
        const std::pair<FriBidiCharType, FriBidiBracketType> both{f.type[i], f.bracket[i]};
        auto known = std::find(seen.begin(), seen.end(), both);
        if (known == seen.end()) known = seen.insert(seen.end(), both);
        f.kind[i] = static_cast<std::uint8_t>(known - seen.begin());
    }
    for (int i = 0; i < 256; ++i) {
        f.levelAtLineEnd[i] = FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(f.type[i]);
        f.anyNonSpacingMark = f.anyNonSpacingMark || f.type[i] == FRIBIDI_TYPE_NSM;
    }
    std::vector<FriBidiBracketType> kinds;
    for (int i = 0; i < 256; ++i) {
        if (f.bracketSide[i] == BracketSide::kNone) continue;
        auto kind = std::find(kinds.begin(), kinds.end(), f.bracketId[i]);
        if (kind == kinds.end()) kind = kinds.insert(kinds.end(), f.bracketId[i]);
        const auto bit = static_cast<std::size_t>(kind - kinds.begin());
        if (bit < 32)
            f.bracketBit[i] = std::uint32_t{1} << bit;
        else
            f.everyBracketHasABit = false;
    }
    std::array<bool, 256> drawnAtOdd{};
    for (int i = 0; i < 256; ++i) {
        f.strength[i] = StrengthOf(f.type[i]);
        drawnAtOdd[static_cast<std::uint8_t>(f.drawnAt[1][i])] = true;
    }
    const auto rightToLeftOrNeutral = [&f](std::uint8_t b) {
        return f.strength[b] == Strength::kRightToLeft || f.strength[b] == Strength::kNeutral;
    };
    for (int i = 0; i < 256; ++i) {
        const auto b = static_cast<std::uint8_t>(i);
        f.staysRightToLeft[i] = rightToLeftOrNeutral(b) &&
                                rightToLeftOrNeutral(static_cast<std::uint8_t>(f.drawnAt[1][i]));
        f.onlyLeftToRight[i] = !drawnAtOdd[i] && f.strength[i] == Strength::kNeutral &&
                               f.bracketSide[i] == BracketSide::kNone;
        const auto drawn = static_cast<std::uint8_t>(f.drawnAt[1][i]);
        const bool keepsKind = f.strength[i] == Strength::kNeutral
                                   ? f.strength[drawn] == Strength::kNeutral
                                   : drawn == b;
        const bool keepsBracket = (f.bracketSide[i] == BracketSide::kNone) ==
                                  (f.bracketSide[drawn] == BracketSide::kNone);
        f.neutralsStayNeutral = f.neutralsStayNeutral && keepsKind && keepsBracket;
        const auto undone = static_cast<std::uint8_t>(f.drawnAt[1][drawn]);
        f.oddDrawingUndone = f.oddDrawingUndone && f.drawnAt[1][undone] == f.drawnAt[1][i] &&
                             f.kind[undone] == f.kind[i];
        f.oddDrawingKeepsType = f.oddDrawingKeepsType && f.type[drawn] == f.type[i];
    }
    f.zwnjUtf8 = SlotOf(std::u32string(1, kZwnj));
    return f;
}

const ByteFacts& Facts() {
    static const ByteFacts facts = MakeByteFacts();
    return facts;
}

std::uint8_t At(std::string_view bytes, std::size_t i) {
    return static_cast<std::uint8_t>(bytes[i]);
}

// Guesses are compared with each other many times a line. memcmp is a call
// that the sanitizers and the fuzzer's hooks take over, so a plain loop,
// eight bytes at a time.
bool SameBytes(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    std::size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) return false;
    }
    for (; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

template <typename T>
T& NextSlot(std::vector<T>& slots, std::size_t& count) {
    if (count == slots.size()) slots.emplace_back();
    return slots[count++];
}

// Copied whole, then turned in place: no step a byte that checks for room.
void Reverse(std::string_view bytes, std::string& reversed) {
    reversed.assign(bytes);
    std::reverse(reversed.begin(), reversed.end());
}

// One text's embedding levels in a right-to-left paragraph and, once asked
// for, its order as one line. FriBidi sees no more of a byte than its kind,
// so every text of the same kinds, byte for byte, shares them.
struct LaidOut {
    std::string kinds;
    std::vector<FriBidiLevel> levels;
    bool ordered = false;
    std::vector<FriBidiLevel> lineLevels;  // as reordering the line leaves them
    std::vector<FriBidiStrIndex> order;    // logical index at each visual position
};

// The texts of the line at hand laid out so far: the guesses of a line are
// its bytes rearranged, and many of them differ only in letters or in
// mirrored neutrals, which leaves them of one kind. The slots past them and
// FriBidi's arrays keep their room, so that a dump allocates only for its
// longest line.
struct Layout {
    std::string kinds;
    std::vector<FriBidiCharType> types;
    std::vector<FriBidiBracketType> brackets;
    std::vector<LaidOut> texts;
    std::size_t textCount = 0;
};

void FillTypes(std::string_view bytes, Layout& l) {
    const ByteFacts& f = Facts();
    l.types.resize(bytes.size());
    l.brackets.resize(bytes.size());
    FriBidiCharType* type = l.types.data();
    FriBidiBracketType* bracket = l.brackets.data();
    for (const char c : bytes) {
        *type++ = f.type[static_cast<std::uint8_t>(c)];
        *bracket++ = f.bracket[static_cast<std::uint8_t>(c)];
    }
}

// The visual order of a text as one line, after its levels: FriBidi's
// reordering for a right-to-left paragraph, done here on the bytes, since a
// line's search asks for it of every guess and the call cost more than the
// loop. Blanks that end the line go back to the paragraph's level, then
// every stretch at or above each level, highest first, is turned round.
// Reordering moves non-spacing marks apart; a code page with such a byte
// leaves it to FriBidi.
void OrderLine(std::string_view bytes, LaidOut& t, Layout& l) {
    const ByteFacts& f = Facts();
    const std::size_t n = bytes.size();
    t.lineLevels = t.levels;
    t.order.resize(n);
    std::iota(t.order.begin(), t.order.end(), 0);
    if (n == 0) return;
    if (f.anyNonSpacingMark) {
        FillTypes(bytes, l);
        if (fribidi_reorder_line(FRIBIDI_FLAG_REORDER_NSM, l.types.data(),
                                 static_cast<FriBidiStrIndex>(n), 0, FRIBIDI_PAR_RTL,
                                 t.lineLevels.data(), nullptr, t.order.data()) == 0)
            std::reverse(t.order.begin(), t.order.end());  // out of memory
        return;
    }
    for (std::size_t i = n; i-- > 0 && f.levelAtLineEnd[At(bytes, i)];) t.lineLevels[i] = 1;
    const FriBidiLevel highest = *std::max_element(t.lineLevels.begin(), t.lineLevels.end());
    for (FriBidiLevel level = highest; level > 0; --level) {
        std::size_t i = 0;
        while (i < n) {
            if (t.lineLevels[i] < level) {
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < n && t.lineLevels[end] >= level) ++end;
            std::reverse(t.order.begin() + static_cast<std::ptrdiff_t>(i),
                         t.order.begin() + static_cast<std::ptrdiff_t>(end));
            i = end;
        }
    }
}

// The levels of the bytes, and with ordered their order as one line too. The
// slot stays the text's until the line's next one is laid out.
LaidOut& LayOut(std::string_view bytes, bool ordered, Layout& l) {
    const ByteFacts& f = Facts();
    const auto n = static_cast<FriBidiStrIndex>(bytes.size());
    l.kinds.resize(bytes.size());
    char* kind = l.kinds.data();
    for (const char c : bytes) *kind++ = static_cast<char>(f.kind[static_cast<std::uint8_t>(c)]);
    LaidOut* text = nullptr;
    for (std::size_t k = 0; k < l.textCount && text == nullptr; ++k)
        if (SameBytes(l.texts[k].kinds, l.kinds)) text = &l.texts[k];
    if (text == nullptr) {
        // A line longer than any written one keeps only its last text, so
        // that it is held once however long it is.
        if (bytes.size() > kLongestWrittenLine) l.textCount = 0;
        text = &NextSlot(l.texts, l.textCount);
        text->kinds = l.kinds;
        text->ordered = false;
        text->levels.resize(bytes.size());
        FillTypes(bytes, l);
        FriBidiParType base = FRIBIDI_PAR_RTL;
        if (n > 0 && fribidi_get_par_embedding_levels_ex(l.types.data(), l.brackets.data(), n,
                                                         &base, text->levels.data()) == 0)
            std::fill(text->levels.begin(), text->levels.end(), 1);  // out of memory: right to left
    }
    if (ordered && !text->ordered) {
        text->ordered = true;
        OrderLine(bytes, *text, l);
    }
    return *text;
}

// Called for every byte of every guess: a call each was more than the look-up.
[[gnu::always_inline]] inline char MirroredByte(const ByteFacts& f, char c, FriBidiLevel level) {
    return f.drawnAt[level & 1][static_cast<std::uint8_t>(c)];
}

void MirrorBytes(std::string& bytes, const std::vector<FriBidiLevel>& levels) {
    const ByteFacts& f = Facts();
    const FriBidiLevel* level = levels.data();
    for (char& c : bytes) c = MirroredByte(f, c, *level++);
}

// Whether a byte at a level stands in a left-to-right run inside the
// right-to-left paragraph (level 2 and up), by the level's byte.
constexpr std::array<std::uint8_t, 256> kInLeftToRightRun = [] {
    std::array<std::uint8_t, 256> in{};
    for (int level = 2; level < 128; ++level) in[level] = 1;
    return in;
}();

// How a guess finds the runs that stand left to right inside the visual text:
// from the levels the reversed text would have, or from the visual bytes as
// runs of Latin letters and digits with what lies between them (anything,
// anything but blanks, or nothing), or none at all.
enum class RunRule { kLevels, kAcrossAll, kAcrossWords, kTight, kNone };

// Marks the bytes of the visual text that belong to a left-to-right run.
void VisualRuns(std::string_view visual, RunRule rule, std::vector<std::uint8_t>& inRun) {
    const ByteFacts& f = Facts();
    inRun.assign(visual.size(), 0);
    std::size_t i = 0;
    while (i < visual.size()) {
        if (!f.leftToRight[At(visual, i)]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1, last = i;
        while (end < visual.size() && rule != RunRule::kTight) {
            const std::uint8_t b = At(visual, end);
            if (f.rightToLeft[b] || (rule == RunRule::kAcrossWords && b == ' ')) break;
            if (f.leftToRight[b]) last = end;
            ++end;
        }
        while (end < visual.size() && rule == RunRule::kTight && f.leftToRight[At(visual, end)])
            last = end++;
        std::fill(inRun.begin() + i, inRun.begin() + last + 1, 1);
        i = last + 1;
    }
}

// What laying out one guess tells: whether it gives the visual text back,
// and the next guess, the visual bytes put back through the guess's layout
// with the brackets of its right-to-left runs unmirrored (a guess whose
// levels are right gives the reading order itself).
struct Trial {
    std::string guess;
    bool laysOut = false;
    std::string refined;
};

// A first guess before its brackets are unmirrored, and after.
struct FirstGuess {
    std::string unmirrored, guess;
};

// The working state of reading one line, kept from line to line so that
// its strings and arrays keep their room: a dump reads every title.
struct Reader {
    Layout layout;
    std::vector<std::uint8_t> inRun;
    std::string reversed;           // the visual text reversed
    std::string turned;             // a guess's bytes before its brackets are unmirrored
    std::string guess, firstGuess;  // the search's guess at hand and its first one
    std::string paired;             // a guess made with the visual pairs of brackets whole
    // The line's readings are the first so many.
    std::vector<std::string> readings;
    std::size_t readingCount = 0;
    std::vector<FriBidiBracketType> brackets;                // a stack of brackets not yet paired
    std::vector<std::size_t> openAt;                         // where those of the visual text stand
    std::vector<std::pair<std::size_t, std::size_t>> pairs;  // of the visual text
    // Of the line at hand the first so many: rules often agree, and each
    // guess is laid out once. The slots past them keep their strings' room
    // for the next line.
    std::vector<FirstGuess> firstGuesses;
    std::vector<Trial> trials;
    std::size_t firstGuessCount = 0, trialCount = 0;
};

// The reversed text with the runs marked in r.inRun (positions of the
// reversed text) turned back.
void TurnRunsBack(std::string_view visual, const Reader& r, std::string& guess) {
    Reverse(visual, guess);
    const std::vector<std::uint8_t>& inRun = r.inRun;
    const std::size_t n = guess.size();
    std::size_t i = 0;
    while (i < n) {
        if (!inRun[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < n && inRun[end]) ++end;
        std::reverse(guess.begin() + i, guess.begin() + end);
        i = end;
    }
}

// The same, with the brackets mirrored where the guess's own levels put them
// right to left. The guess stays the line's until the next line.
const std::string& GuessFromRuns(std::string_view visual, Reader& r) {
    TurnRunsBack(visual, r, r.turned);
    for (std::size_t k = 0; k < r.firstGuessCount; ++k)
        if (SameBytes(r.firstGuesses[k].unmirrored, r.turned)) return r.firstGuesses[k].guess;
    FirstGuess& made = NextSlot(r.firstGuesses, r.firstGuessCount);
    made.unmirrored = r.turned;
    made.guess = r.turned;
    MirrorBytes(made.guess, LayOut(r.turned, false, r.layout).levels);
    return made.guess;
}

// The reversed text with its left-to-right runs turned back.
const std::string& GuessLogical(std::string_view visual, RunRule rule, Reader& r) {
    std::vector<std::uint8_t>& inRun = r.inRun;
    if (rule == RunRule::kLevels) {
        Reverse(visual, r.reversed);
        const LaidOut& reversed = LayOut(r.reversed, false, r.layout);
        inRun.resize(r.reversed.size());
        std::uint8_t* in = inRun.data();
        for (const FriBidiLevel level : reversed.levels)
            *in++ = kInLeftToRightRun[static_cast<std::uint8_t>(level)];
    } else if (rule != RunRule::kNone) {
        VisualRuns(visual, rule, inRun);
        std::reverse(inRun.begin(), inRun.end());
    } else {
        inRun.assign(visual.size(), 0);
    }
    return GuessFromRuns(visual, r);
}

const Trial& Try(std::string_view visual, const std::string& guess, Reader& r) {
    for (std::size_t k = 0; k < r.trialCount; ++k)
        if (SameBytes(r.trials[k].guess, guess)) return r.trials[k];
    const LaidOut& l = LayOut(guess, true, r.layout);
    Trial& t = NextSlot(r.trials, r.trialCount);
    t.guess = guess;
    t.refined.assign(guess.size(), ' ');
    // Laid out, the guess shows its bytes mirrored by the embedding levels.
    // Every byte is compared, without a branch: a line is short, and a branch
    // a byte is what costs.
    const ByteFacts& f = Facts();
    unsigned differs = 0;
    const char* shown = visual.data();
    for (const FriBidiStrIndex at : l.order) {
        const auto i = static_cast<std::size_t>(at);
        differs |= static_cast<std::uint8_t>(MirroredByte(f, guess[i], l.levels[i]) ^ *shown);
        t.refined[i] = *shown++;
    }
    t.laysOut = differs == 0;
    MirrorBytes(t.refined, l.lineLevels);
    return t;
}

// Takes a closing bracket against the stack of open ones, as the
// bidirectional algorithm pairs them: it closes the nearest open bracket of
// its kind and leaves those opened after that one unpaired. Returns the
// brackets it leaves unpaired (itself when it closes nothing).
std::size_t CloseBracket(FriBidiBracketType id, std::vector<FriBidiBracketType>& open) {
    const auto match = std::find(open.rbegin(), open.rend(), id);
    if (match == open.rend()) return 1;
    const auto left = static_cast<std::size_t>(match - open.rbegin());
    open.resize(open.size() - left - 1);
    return left;
}

std::size_t UnpairedBrackets(std::string_view logical, std::vector<FriBidiBracketType>& open) {
    const ByteFacts& f = Facts();
    open.clear();
    std::size_t unpaired = 0;
    for (const char c : logical) {
        const auto b = static_cast<std::uint8_t>(c);
        if (f.bracketSide[b] == BracketSide::kNone) continue;
        if (f.bracketSide[b] == BracketSide::kOpens)
            open.push_back(f.bracketId[b]);
        else
            unpaired += CloseBracket(f.bracketId[b], open);
    }
    return unpaired + open.size();
}

// The brackets that pair in the visual text, opening one first. Laid out, a
// pair shows so whether it stands in a left-to-right run or, mirrored and
// reversed, in the right-to-left text, so these are the pairs of the reading
// order too.
void VisualPairs(std::string_view visual, Reader& r) {
    const ByteFacts& f = Facts();
    std::vector<FriBidiBracketType>& open = r.brackets;
    std::vector<std::size_t>& at = r.openAt;
    open.clear();
    at.clear();
    r.pairs.clear();
    for (std::size_t i = 0; i < visual.size(); ++i) {
        const std::uint8_t b = At(visual, i);
        if (f.bracketSide[b] == BracketSide::kNone) continue;
        if (f.bracketSide[b] == BracketSide::kOpens) {
            open.push_back(f.bracketId[b]);
            at.push_back(i);
        } else {
            const auto match = std::find(open.rbegin(), open.rend(), f.bracketId[b]);
            if (match == open.rend()) continue;
            const std::size_t k = open.size() - 1 - static_cast<std::size_t>(match - open.rbegin());
            r.pairs.push_back({at[k], i});
            open.resize(k);
            at.resize(k);
        }
    }
}

// Where the runs of r.inRun (visual positions) part a pair of brackets, puts
// the pair wholly in one run or wholly out of the runs. A pair whose content
// holds no right-to-left letter and that follows a Latin letter, a digit or
// a bracket of a run across neutrals can stand in that run, as the
// bidirectional algorithm places such a pair; with takeIn it is put there, so
// that the Latin words read in the dump as they stand on the screen ("x {ok}"
// rather than "{ok} x", which looks the same).
void PlacePairs(std::string_view visual, bool takeIn, Reader& r) {
    const ByteFacts& f = Facts();
    std::vector<std::uint8_t>& inRun = r.inRun;
    for (const auto& [open, close] : r.pairs) {
        const bool oneRun =
            std::all_of(inRun.begin() + open, inRun.begin() + close + 1, [](auto v) { return v; });
        if (oneRun) continue;
        std::size_t from = open;
        while (from > 0 && !f.leftToRight[At(visual, from - 1)] &&
               !f.rightToLeft[At(visual, from - 1)] &&
               f.bracket[At(visual, from - 1)] == FRIBIDI_NO_BRACKET)
            --from;
        const bool followsLatin =
            from > 0 && (f.leftToRight[At(visual, from - 1)] || inRun[from - 1]);
        bool leftToRightInside = true;
        for (std::size_t k = open + 1; k < close && leftToRightInside; ++k)
            leftToRightInside = !f.rightToLeft[At(visual, k)];
        if (takeIn && followsLatin && leftToRightInside) {
            std::fill(inRun.begin() + from - 1, inRun.begin() + close + 1, 1);
        } else {
            inRun[open] = 0;
            inRun[close] = 0;
        }
    }
}

// How a guess with the visual pairs of brackets whole is made: from the runs
// of the first reading with the pairs they part taken in where they can be
// or else out, or with every pair out, or from the levels of the reversed
// text with its pairs put the right way round, so that the bidirectional
// algorithm places them.
enum class PairRule { kTakeIn, kTakeOut, kLevelsOfPairs };

// Into r.paired.
void GuessWithPairs(std::string_view visual, const std::string& reading, PairRule rule, Reader& r) {
    const ByteFacts& f = Facts();
    std::vector<std::uint8_t>& inRun = r.inRun;
    const std::size_t n = visual.size();
    inRun.resize(n);
    if (rule == PairRule::kLevelsOfPairs) {
        std::string& reversed = r.reversed;
        Reverse(visual, reversed);
        for (const auto& [open, close] : r.pairs) {
            reversed[n - 1 - open] = MirroredByte(f, reversed[n - 1 - open], 1);
            reversed[n - 1 - close] = MirroredByte(f, reversed[n - 1 - close], 1);
        }
        const LaidOut& l = LayOut(reversed, false, r.layout);
        for (std::size_t i = 0; i < n; ++i) inRun[i] = l.levels[i] >= 2;
    } else {
        const LaidOut& l = LayOut(reading, true, r.layout);
        for (std::size_t j = 0; j < n; ++j) inRun[j] = l.levels[l.order[j]] >= 2;
        PlacePairs(visual, rule == PairRule::kTakeIn, r);
        std::reverse(inRun.begin(), inRun.end());
    }
    // What the runs leave is right to left, so mirrored.
    std::string& guess = r.paired;
    TurnRunsBack(visual, r, guess);
    for (std::size_t i = 0; i < n; ++i)
        if (!inRun[i]) guess[i] = MirroredByte(f, guess[i], 1);
}

// Whether the guess of r.paired, or one it refines to within a few steps
// (left there), lays out to the visual text.
bool Refined(std::string_view visual, Reader& r) {
    for (int step = 0; step < kRefineSteps; ++step) {
        const Trial& t = Try(visual, r.paired, r);
        if (t.laysOut) return true;
        if (SameBytes(t.refined, r.paired)) break;
        r.paired = t.refined;
    }
    return false;
}

std::string& NextReading(Reader& r) {
    return NextSlot(r.readings, r.readingCount);
}

bool FoundAlready(const std::string& reading, const Reader& r) {
    const auto found = r.readings.begin() + static_cast<std::ptrdiff_t>(r.readingCount);
    return std::any_of(r.readings.begin(), found,
                       [&reading](const std::string& s) { return SameBytes(s, reading); });
}

// Of reading orders that all lay out alike, one whose brackets pair is the one
// meant: the first reading, or the first of the ones made with the visual
// pairs whole that leaves fewer brackets unpaired. A first reading that does
// not lay out (none was found) gives way to any such one that does.
void PreferPairedBrackets(std::string_view visual, bool laysOut, Reader& r) {
    const std::size_t unpaired = UnpairedBrackets(r.readings.front(), r.brackets);
    if (unpaired == 0) return;
    VisualPairs(visual, r);
    if (r.pairs.empty()) return;
    for (PairRule rule : {PairRule::kTakeIn, PairRule::kLevelsOfPairs, PairRule::kTakeOut}) {
        GuessWithPairs(visual, r.readings.front(), rule, r);
        if (!Refined(visual, r) || UnpairedBrackets(r.paired, r.brackets) >= unpaired) continue;
        if (!laysOut) r.readingCount = 0;
        // Out of the others, then first; the strings change places whole.
        const auto begin = r.readings.begin();
        r.readingCount = static_cast<std::size_t>(
            std::remove_if(begin, begin + static_cast<std::ptrdiff_t>(r.readingCount),
                           [&r](const std::string& s) { return SameBytes(s, r.paired); }) -
            begin);
        NextReading(r) = r.paired;
        std::rotate(r.readings.begin(),
                    r.readings.begin() + static_cast<std::ptrdiff_t>(r.readingCount) - 1,
                    r.readings.begin() + static_cast<std::ptrdiff_t>(r.readingCount));
        return;
    }
}

// Right-to-left letters and neutrals that no mirroring touches stand in
// plain reverse order; only the rest needs the bidirectional algorithm.
bool NeedsBidi(std::string_view visual) {
    const ByteFacts& f = Facts();
    for (std::size_t i = 0; i < visual.size(); ++i)
        if (f.needsBidi[At(visual, i)]) return true;
    return false;
}

// With nothing left to right in a right-to-left paragraph every neutral
// resolves right to left, and so does a bracket pair: each byte stands at
// level 1, reversed and mirrored. Every guess is made of such bytes and is
// laid out so too, and mirroring is one to one on the bytes a guess is made
// of, so this is the one reading (or the first guess, where a byte it shows
// lays out to no byte and no guess lays out).
bool StaysRightToLeft(std::string_view visual) {
    const ByteFacts& f = Facts();
    for (const char c : visual)
        if (!f.staysRightToLeft[static_cast<std::uint8_t>(c)]) return false;
    return true;
}

void MirroredReverse(std::string_view visual, std::string& reading) {
    const ByteFacts& f = Facts();
    Reverse(visual, reading);
    for (char& c : reading) c = MirroredByte(f, c, 1);
}

// Whether a pair of brackets of the reading can take a direction from what
// it holds: laid out, such a pair stands at one level, and shows as an
// opening bracket left of a closing one of its kind, whether in a
// left-to-right run as it stands or mirrored and reversed. Where the visual
// text shows no such two, every bracket resolves as a plain neutral.
bool BracketsMayPair(std::string_view visual) {
    const ByteFacts& f = Facts();
    if (!f.everyBracketHasABit) return true;
    std::uint32_t opened = 0;
    for (const char c : visual) {
        const auto b = static_cast<std::uint8_t>(c);
        if (f.bracketSide[b] == BracketSide::kOpens) opened |= f.bracketBit[b];
        if (f.bracketSide[b] == BracketSide::kCloses && (opened & f.bracketBit[b]) != 0)
            return true;
    }
    return false;
}

// Whether the visual text shows a byte that only a left-to-right run draws
// where no left-to-right run can hold it: then no reading lays out to it.
// Such a byte is a neutral, and a neutral stands at level 2 only between two
// things resolved left to right within its run, which lies in the visual text
// as in the reading. Each of those is a Latin letter or a number, or a
// bracket or separator resolved so by one further along the run; only a
// closing bracket of a pair on its right may be resolved so by what lies
// before it, and then its pair holds nothing right to left and stands in the
// run too. So, passing over neutrals, a Latin letter or a number must come
// on each side before anything right to left or the end of the line (on the
// right, or a closing bracket with an opening one of its kind on its left
// and nothing right to left between).
bool NoRunHoldsWhatItShows(std::string_view visual, Reader& r) {
    const ByteFacts& f = Facts();
    const std::size_t n = visual.size();
    // First which closing brackets may be so, then where a run may reach.
    constexpr std::uint8_t kMayCloseInRun = 2;
    std::vector<std::uint8_t>& rightAllows = r.inRun;
    rightAllows.resize(n);
    std::uint32_t opened = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = At(visual, i);
        if (f.strength[b] == Strength::kRightToLeft) opened = 0;
        if (f.bracketSide[b] == BracketSide::kOpens) opened |= f.bracketBit[b];
        const bool mayClose = f.bracketSide[b] == BracketSide::kCloses &&
                              ((opened & f.bracketBit[b]) != 0 || !f.everyBracketHasABit);
        rightAllows[i] = mayClose ? kMayCloseInRun : 0;
    }
    bool allows = false;
    bool onlyInRuns = false;
    for (std::size_t i = n; i-- > 0;) {
        const bool mayClose = (rightAllows[i] & kMayCloseInRun) != 0;
        rightAllows[i] = allows;
        const std::uint8_t b = At(visual, i);
        switch (f.strength[b]) {
            case Strength::kLeftToRight:
                allows = true;
                break;
            case Strength::kRightToLeft:
                allows = false;
                break;
            case Strength::kNeutral:
                allows = allows || mayClose;
                onlyInRuns = onlyInRuns || f.onlyLeftToRight[b];
                break;
            case Strength::kOther:
                return false;
        }
    }
    if (!onlyInRuns) return false;
    allows = false;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = At(visual, i);
        if (f.onlyLeftToRight[b] && !(allows && rightAllows[i])) return true;
        if (f.strength[b] != Strength::kNeutral) allows = f.strength[b] == Strength::kLeftToRight;
    }
    return false;
}

// Whether, in a line whose brackets cannot pair, a number shows left of a Latin letter
// with neutrals between them, not all terminators, and with nothing but
// neutrals and numbers between the number and the line's start or a
// right-to-left letter on its left: then no reading lays out to it.
// Laid out, a number stands at level 2; if it shares its run with the
// letter, the run shows in reading order, so nothing that stands left to
// right comes before the number in its run, and the last strong byte before
// it is not Latin (a Latin one would, through the neutrals and numbers
// between, have drawn them all to level 2 and into the run). The number then
// counts as right to left, and the neutrals between it and the letter
// resolve to level 1, out of the run. If the two stand in different runs,
// the letter's run comes first in reading order, with only neutrals and
// numbers from it to the number: the number turns Latin, and everything
// between resolves to level 2 and joins the runs. Brackets that cannot pair
// are neutrals like any other.
bool NumberLeadsLatinAcrossNeutrals(std::string_view visual) {
    const ByteFacts& f = Facts();
    if (!f.neutralsStayNeutral || BracketsMayPair(visual)) return false;
    bool found = false;
    bool leftClear = true;       // only neutrals and numbers since a right-to-left letter
    bool numberLeads = false;    // a number with leftClear, then only neutrals
    bool nonTerminator = false;  // one of those neutrals is not a terminator
    for (const char c : visual) {
        const auto b = static_cast<std::uint8_t>(c);
        switch (f.strength[b]) {
            case Strength::kOther:
                return false;
            case Strength::kRightToLeft:
                leftClear = true;
                numberLeads = false;
                break;
            case Strength::kNeutral:
                nonTerminator = nonTerminator || f.type[b] != FRIBIDI_TYPE_ET;
                break;
            case Strength::kLeftToRight:
                if (f.type[b] == FRIBIDI_TYPE_EN) {
                    numberLeads = leftClear;
                    nonTerminator = false;
                } else {
                    found =
                        found || (f.type[b] == FRIBIDI_TYPE_LTR && numberLeads && nonTerminator);
                    leftClear = false;
                    numberLeads = false;
                }
                break;
        }
    }
    return found;
}

// Whether a line with no brackets that may pair, and in which no stretch
// between right-to-left letters holds both a number and a Latin letter or a
// separator or terminator, has no reading. In such a line every byte's level
// is forced, so that one guess, made with those levels, lays out if any
// reading does.
// A right-to-left letter stands at level 1, so in reading order the bytes of
// each stretch between two of them lie together between them too, and the
// letters part what resolves each stretch. A right-to-left run draws a byte
// that is not a neutral as itself and a neutral as a neutral of its type, so
// a reading's stretches hold the same kinds of byte as the visual ones. No
// pair of its brackets takes a direction (see BracketsMayPair), so every
// byte but a letter or a number is a neutral. Letters and numbers stand at
// their own levels: Latin letters and numbers at 2, right-to-left letters at
// 1. Of the neutrals, in a stretch with a number no byte resolves left to
// right (no Latin letter is there to make a number so, and no terminator or
// separator to join one), so they all resolve right to left and stand at
// level 1. In a stretch with Latin letters a neutral stands at level 2 only
// with Latin letters on both sides in reading order and nothing but neutrals
// between, which all stand there too: a left-to-right run there begins and
// ends with a Latin letter. So a neutral outside the part from the first
// Latin letter of its stretch to the last stands at level 1. One inside it
// at level 1 would lie in a part of neutrals at level 1 with a run on each
// side in the visual text; in reading order that part comes right after the
// last byte of the run on its right and right before the first byte of the
// run on its left, both Latin, so it would resolve left to right. So it
// stands at level 2. What a reading holds at level 2 is the visual bytes as
// they stand; at level 1, bytes that a right-to-left run draws as the visual
// ones, all of the kind of the one the guess takes (oddDrawingUndone). So
// every reading is of the guess's kinds and is laid out as the guess is.
bool ForcedRunsDoNotLayOut(std::string_view visual, Reader& r) {
    const ByteFacts& f = Facts();
    if (!f.neutralsStayNeutral || !f.oddDrawingUndone || !f.oddDrawingKeepsType ||
        BracketsMayPair(visual))
        return false;
    const std::size_t n = visual.size();
    std::vector<std::uint8_t>& inRun = r.inRun;
    inRun.assign(n, 0);
    // Of the stretch since the last right-to-left letter.
    constexpr std::size_t kNoLatin = std::string_view::npos;
    std::size_t lastLatin = kNoLatin;
    bool number = false, joinsNumbers = false;
    for (std::size_t i = 0; i <= n; ++i) {
        const std::uint8_t b = i < n ? At(visual, i) : 0;
        if (i == n || f.strength[b] == Strength::kRightToLeft) {
            if (number && (lastLatin != kNoLatin || joinsNumbers)) return false;
            lastLatin = kNoLatin;
            number = joinsNumbers = false;
            continue;
        }
        switch (f.strength[b]) {
            case Strength::kOther:
                return false;
            case Strength::kNeutral:
                joinsNumbers = joinsNumbers || f.type[b] == FRIBIDI_TYPE_ET ||
                               f.type[b] == FRIBIDI_TYPE_CS || f.type[b] == FRIBIDI_TYPE_ES;
                break;
            case Strength::kLeftToRight:
                if (f.type[b] != FRIBIDI_TYPE_LTR) {
                    number = true;
                    inRun[i] = 1;
                    break;
                }
                std::fill(inRun.begin() + (lastLatin == kNoLatin ? i : lastLatin),
                          inRun.begin() + i + 1, 1);
                lastLatin = i;
                break;
            case Strength::kRightToLeft:
                break;
        }
    }
    std::reverse(inRun.begin(), inRun.end());
    std::string& guess = r.paired;
    TurnRunsBack(visual, r, guess);
    for (std::size_t i = 0; i < n; ++i)
        if (!inRun[i]) guess[i] = MirroredByte(f, guess[i], 1);
    return !Try(visual, guess, r).laysOut;
}

// Every reading order that lays out to the visual bytes, or only the first;
// with decide, the lines that their bytes decide are not searched.
void SearchReadings(std::string_view visual, bool all, bool decide, Reader& r) {
    // Lam-alef is one glyph: its two letters stand in reading order anyway.
    if (decide && (NoRunHoldsWhatItShows(visual, r) || NumberLeadsLatinAcrossNeutrals(visual) ||
                   ForcedRunsDoNotLayOut(visual, r))) {
        NextReading(r) = GuessLogical(visual, RunRule::kLevels, r);
        return;
    }
    for (RunRule rule : {RunRule::kLevels, RunRule::kAcrossAll, RunRule::kAcrossWords,
                         RunRule::kTight, RunRule::kNone}) {
        r.guess = GuessLogical(visual, rule, r);
        if (rule == RunRule::kLevels) r.firstGuess = r.guess;
        for (int step = 0; step < kRefineSteps; ++step) {
            const Trial& t = Try(visual, r.guess, r);
            if (t.laysOut) {
                if (!FoundAlready(r.guess, r)) NextReading(r) = r.guess;
                break;
            }
            // A guess that refines to itself would only be tried again.
            if (SameBytes(t.refined, r.guess)) break;
            r.guess = t.refined;
        }
        if ((!all && r.readingCount > 0) || visual.size() > kLongestWrittenLine) break;
    }
    const bool laysOut = r.readingCount > 0;
    if (!laysOut) NextReading(r) = r.firstGuess;
    if (visual.size() <= kLongestWrittenLine) PreferPairedBrackets(visual, laysOut, r);
}

// The line's readings into the reader's first r.readingCount slots.
const Reader& Read(std::string_view visual, bool all, bool decide = true) {
    static thread_local Reader reader;
    reader.readingCount = 0;
    if (!NeedsBidi(visual)) {
        Reverse(visual, NextReading(reader));
    } else if (decide && StaysRightToLeft(visual)) {
        MirroredReverse(visual, NextReading(reader));
    } else {
        SearchReadings(visual, all, decide, reader);
        // The guesses go with their line; only their room is kept.
        reader.firstGuessCount = 0;
        reader.trialCount = 0;
        reader.layout.textCount = 0;
    }
    return reader;
}

std::vector<std::string> ReadingsOf(const Reader& r) {
    return {r.readings.begin(), r.readings.begin() + static_cast<std::ptrdiff_t>(r.readingCount)};
}

}  // namespace

void AppendUtf8OfLogical(std::string_view bytes, std::string& text) {
    const ByteFacts& f = Facts();
    // Every byte is written without a branch: a ZWNJ that does not stand is
    // copied and then written over. The bytes go into a buffer on the stack
    // a piece at a time and from there onto the text, which so grows by
    // what it takes and is never filled with room it gives back. A dump
    // turns every title and word so.
    constexpr std::size_t kPiece = 128;
    char buffer[kPiece * kMostUtf8PerByte];
    std::uint8_t previous = 0;  // no ZWNJ goes after byte 0, nor before the first byte
    for (std::size_t at = 0; at < bytes.size(); at += kPiece) {
        char* out = buffer;
        for (const char c : bytes.substr(at, kPiece)) {
            const auto b = static_cast<std::uint8_t>(c);
            std::memcpy(out, f.zwnjUtf8.bytes.data(), f.zwnjUtf8.bytes.size());
            out += (static_cast<unsigned>(f.zwnjBefore[b]) & f.zwnjAfter[previous]) *
                   f.zwnjUtf8.length;
            std::memcpy(out, f.utf8[b].bytes.data(), f.utf8[b].bytes.size());
            out += f.utf8[b].length;
            previous = b;
        }
        text.append(buffer, static_cast<std::size_t>(out - buffer));
    }
}

std::string Utf8OfLogical(std::string_view bytes) {
    std::string text;
    AppendUtf8OfLogical(bytes, text);
    return text;
}

std::vector<std::string> LogicalReadingsOfVisual(std::string_view visual) {
    return ReadingsOf(Read(visual, true));
}

std::vector<std::string> SearchedReadingsOfVisual(std::string_view visual, bool all) {
    return ReadingsOf(Read(visual, all, false));
}

std::string LogicalOfVisual(std::string_view visual) {
    return Read(visual, false).readings.front();
}

void LogicalOfVisual(std::string_view visual, std::string& logical) {
    logical = Read(visual, false).readings.front();
}

void AppendUtf8OfVisual(std::string_view bytes, std::string& out) {
    AppendUtf8OfLogical(Read(bytes, false).readings.front(), out);
}

std::string Utf8OfVisual(std::string_view bytes) {
    std::string text;
    AppendUtf8OfVisual(bytes, text);
    return text;
}

namespace {

// Emptied when full, so that a dump of a large file holds no second copy.
constexpr std::size_t kTextsRemembered = 1024;
constexpr std::size_t kFirstSlots = 32;

std::string_view MemoText(const ReadingOrderMemo& memo, const ReadingOrderMemo::Slot& slot) {
    return std::string_view(memo.texts).substr(slot.start, slot.length);
}

// The slot of bytes, or the free one where they go.
ReadingOrderMemo::Slot& MemoSlot(ReadingOrderMemo& memo, std::string_view bytes, std::size_t hash) {
    const std::size_t mask = memo.slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        ReadingOrderMemo::Slot& slot = memo.slots[i];
        if (slot.length == 0 || (slot.hash == hash && MemoText(memo, slot) == bytes)) return slot;
    }
}

// Room for one more text, at most half the slots taken.
void MakeRoomInMemo(ReadingOrderMemo& memo) {
    if (memo.count >= kTextsRemembered) {
        std::fill(memo.slots.begin(), memo.slots.end(), ReadingOrderMemo::Slot{});
        memo.texts.clear();
        memo.count = 0;
    }
    if (2 * (memo.count + 1) <= memo.slots.size()) return;
    std::vector<ReadingOrderMemo::Slot> taken;
    taken.swap(memo.slots);
    memo.slots.resize(std::max(kFirstSlots, 2 * taken.size()));
    for (const ReadingOrderMemo::Slot& slot : taken)
        if (slot.length != 0) MemoSlot(memo, MemoText(memo, slot), slot.hash) = slot;
}

}  // namespace

void AppendUtf8OfVisual(std::string_view bytes, ReadingOrderMemo& memo, std::string& out) {
    // What needs no search is read again sooner than looked up.
    if (!NeedsBidi(bytes) || StaysRightToLeft(bytes)) {
        AppendUtf8OfVisual(bytes, out);
        return;
    }
    const std::size_t hash = std::hash<std::string_view>()(bytes);
    if (!memo.slots.empty()) {
        const ReadingOrderMemo::Slot& known = MemoSlot(memo, bytes, hash);
        if (known.length != 0) {
            out.append(memo.texts, known.start + known.length, known.utf8Length);
            return;
        }
    }
    MakeRoomInMemo(memo);
    ReadingOrderMemo::Slot& slot = MemoSlot(memo, bytes, hash);
    slot = {hash, memo.texts.size(), bytes.size(), 0};
    memo.texts += bytes;
    AppendUtf8OfVisual(bytes, memo.texts);
    slot.utf8Length = memo.texts.size() - slot.start - slot.length;
    ++memo.count;
    out.append(memo.texts, slot.start + slot.length, slot.utf8Length);
}

}  // namespace fehrest::tools
