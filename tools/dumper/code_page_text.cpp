// Undoing the builder's layout. The visual order is reversed into a first
// guess of the reading order; the runs that the bidirectional algorithm
// keeps left to right (numbers, Latin words) are turned back, brackets of the
// right-to-left runs lose their mirroring, and the guess is accepted when
// laying it out again gives the visual text back. Code page bytes stay bytes
// throughout, so the guess keeps its shaped forms.
#include "code_page_text.h"

#include <algorithm>
#include <cctype>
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

// The character FriBidi should see for a byte: its letter, or what it draws.
char32_t BidiCharOf(std::uint8_t b) {
    const std::u32string u = UnicodeOfByte(b);
    return u.empty() ? U' ' : u[0];
}

std::u32string BidiText(std::string_view bytes) {
    std::u32string text;
    for (char c : bytes) text.push_back(BidiCharOf(static_cast<std::uint8_t>(c)));
    return text;
}

std::string MirrorBytes(std::string bytes, const std::vector<int>& levels) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (levels[i] % 2 == 0 || IsLetterByte(b) || b == kLamAlef) continue;
        const std::uint8_t m = NonLetterByte(MirrorOf(BidiCharOf(b)));
        if (m != 0) bytes[i] = static_cast<char>(m);
    }
    return bytes;
}

// What the builder's layout makes of logical bytes, as one line.
std::string VisualOfLogical(const std::string& logical) {
    const std::u32string text = BidiText(logical);
    std::vector<int> levels = EmbeddingLevels(text);
    const std::string mirrored = MirrorBytes(logical, levels);
    std::string visual;
    for (int i : VisualIndices(text, levels, {0, static_cast<int>(text.size())}))
        visual.push_back(mirrored[i]);
    return visual;
}

// How a guess finds the runs that stand left to right inside the visual text:
// from the levels the reversed text would have, or from the visual bytes as
// runs of Latin letters and digits with what lies between them (anything,
// anything but blanks, or nothing), or none at all.
enum class RunRule { kLevels, kAcrossAll, kAcrossWords, kTight, kNone };

bool IsLeftToRightByte(std::uint8_t b) {
    return (b < 0x80 && std::isalnum(b)) || (b >= 0x80 && b <= 0x89);
}
bool IsRightToLeftByte(std::uint8_t b) {
    return IsLetterByte(b) || b == kLamAlef || b == 0x8B || b == 0x8C;
}

// Marks the bytes of the visual text that belong to a left-to-right run.
std::vector<bool> VisualRuns(std::string_view visual, RunRule rule) {
    std::vector<bool> inRun(visual.size(), false);
    std::size_t i = 0;
    while (i < visual.size()) {
        if (!IsLeftToRightByte(static_cast<std::uint8_t>(visual[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i + 1, last = i;
        while (end < visual.size() && rule != RunRule::kTight) {
            const auto b = static_cast<std::uint8_t>(visual[end]);
            if (IsRightToLeftByte(b) || (rule == RunRule::kAcrossWords && b == ' ')) break;
            if (IsLeftToRightByte(b)) last = end;
            ++end;
        }
        while (end < visual.size() && rule == RunRule::kTight &&
               IsLeftToRightByte(static_cast<std::uint8_t>(visual[end])))
            last = end++;
        for (std::size_t k = i; k <= last; ++k) inRun[k] = true;
        i = last + 1;
    }
    return inRun;
}

// The reversed text with its left-to-right runs turned back.
std::string GuessLogical(std::string_view visual, RunRule rule) {
    std::string guess(visual.rbegin(), visual.rend());
    std::vector<bool> inRun(guess.size(), false);
    if (rule == RunRule::kLevels) {
        const std::vector<int> levels = EmbeddingLevels(BidiText(guess));
        for (std::size_t i = 0; i < guess.size(); ++i) inRun[i] = levels[i] >= 2;
    } else if (rule != RunRule::kNone) {
        const std::vector<bool> visualRuns = VisualRuns(visual, rule);
        inRun.assign(visualRuns.rbegin(), visualRuns.rend());
    }
    std::size_t i = 0;
    while (i < guess.size()) {
        std::size_t end = i;
        while (end < guess.size() && inRun[end]) ++end;
        std::reverse(guess.begin() + i, guess.begin() + end);
        i = end > i ? end : i + 1;
    }
    return MirrorBytes(guess, EmbeddingLevels(BidiText(guess)));
}

// A letter that could join the next one but is written in a separate form
// was followed by a ZWNJ in the source.
bool ZwnjBetween(std::uint8_t a, std::uint8_t b) {
    if (!(IsLetterByte(a) && (IsLetterByte(b) || b == kLamAlef))) return false;
    const std::u32string letter = UnicodeOfByte(a);
    if (letter.size() != 1) return false;
    const bool joinsForward = InJoiningSet(ByteForLetter(letter[0], Form::kMedial));
    return joinsForward && !InJoiningSet(a);
}

}  // namespace

std::string Utf8OfLogical(std::string_view bytes) {
    std::u32string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(bytes[i]);
        if (i > 0 && ZwnjBetween(static_cast<std::uint8_t>(bytes[i - 1]), b)) text.push_back(kZwnj);
        std::u32string u = UnicodeOfByte(b);
        text += u.empty() ? std::u32string(1, U'\uFFFD') : u;
    }
    return EncodeUtf8(text);
}

// Right-to-left letters and neutrals that no mirroring touches stand in
// plain reverse order; only the rest needs the bidirectional algorithm.
static bool NeedsBidi(std::string_view visual) {
    for (char c : visual) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b < 0x80 && (std::isalnum(b) || MirrorOf(b) != b)) return true;
        if (b >= 0x80 && b <= 0x89) return true;  // Persian digits
    }
    return false;
}

// One step towards the reading order: the visual bytes put back through the
// layout the guess would have, brackets of its right-to-left runs unmirrored.
// A guess whose levels are right gives the reading order itself.
static std::string Refine(std::string_view visual, const std::string& guess) {
    const std::u32string text = BidiText(guess);
    std::vector<int> levels = EmbeddingLevels(text);
    const std::vector<int> order = VisualIndices(text, levels, {0, static_cast<int>(text.size())});
    std::string logical(guess.size(), ' ');
    for (std::size_t j = 0; j < order.size(); ++j) logical[order[j]] = visual[j];
    return MirrorBytes(logical, levels);
}

// Every reading order that lays out to the visual bytes, or only the first.
static std::vector<std::string> Readings(std::string_view visual, bool all) {
    if (!NeedsBidi(visual)) return {std::string(visual.rbegin(), visual.rend())};
    // Lam-alef is one glyph: its two letters stand in reading order anyway.
    std::vector<std::string> readings;
    for (RunRule rule : {RunRule::kLevels, RunRule::kAcrossAll, RunRule::kAcrossWords,
                         RunRule::kTight, RunRule::kNone}) {
        std::string guess = GuessLogical(visual, rule);
        for (int step = 0; step < kRefineSteps; ++step) {
            if (VisualOfLogical(guess) == visual) {
                if (std::find(readings.begin(), readings.end(), guess) == readings.end())
                    readings.push_back(guess);
                break;
            }
            guess = Refine(visual, guess);
        }
        if (!all && !readings.empty()) return readings;
    }
    if (readings.empty()) readings.push_back(GuessLogical(visual, RunRule::kLevels));
    return readings;
}

std::vector<std::string> LogicalReadingsOfVisual(std::string_view visual) {
    return Readings(visual, true);
}

std::string LogicalOfVisual(std::string_view visual) {
    return Readings(visual, false).front();
}

std::string Utf8OfVisual(std::string_view bytes) {
    return Utf8OfLogical(LogicalOfVisual(bytes));
}

}  // namespace fehrest::tools
