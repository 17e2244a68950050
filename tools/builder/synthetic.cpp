// A synthetic index source for benchmarks and scale tests: a fixed vocabulary
// of real words followed by made-up ones, drawn with a Zipf-like spread so the
// commonest words stand in thousands of entries and most in a handful, and a
// tree of main, sub and part titles with address and continuation lines.
// Deterministic for a seed: its own generator, no library distributions.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "builder.h"
#include "format/file_format.h"

namespace fehrest::tools {
namespace {

// Builds the text of an index source by drawing from a single random stream. SyntheticIndexSource
// spends the first draws on the vocabulary, then asks NextEntry for one line per entry and appends
// it. Generator carries what passes from line to line: the stream, the words with their cumulative
// weights, and the current title numbers. The place of a word in the list is its frequency rank,
// so the listed words get the greatest weights. Words and weights must both be filled before the
// first phrase is drawn, and an added or moved draw changes what follows it for the same seed.
const char* const kCommonWords[] = {
    "و",
    "در",
    "به",
    "از",
    "که",
    "این",
    "را",
    "با",
    "آن",
    "بر",
    "یکی",
    "پادشاه",
    "درویش",
    "حکایت",
    "باب",
    "سخن",
    "دل",
    "مرد",
    "جهان",
    "روز",
    "شب",
    "دوست",
    "دشمن",
    "خدای",
    "نیک",
    "بد",
    "حکیم",
    "پارسا",
    "عاقل",
    "جاهل",
    "صبر",
    "شکر",
    "عشق",
    "جوانی",
    "پیری",
    "سفر",
    "دریا",
    "کشتی",
    "بازرگان",
    "وزیر",
    "لشکر",
    "ملک",
    "قاضی",
    "فقیه",
    "طبیب",
    "شاعر",
    "گدای",
    "توانگر",
    "درم",
    "دینار",
    "نان",
    "آب",
    "باران",
    "بهار",
    "گل",
    "بلبل",
    "سرو",
    "خاموشی",
    "گفتار",
    "تربیت",
    "ادب",
    "قناعت",
    "رضا",
    "خشم",
    "کرم",
    "جود",
    "بخل",
    "ظلم",
    "عدل",
    "داد",
    "بیداد",
    "فریاد",
    "گناه",
    "توبه",
    "دعا",
    "نماز",
    "روزه",
    "مسجد",
    "خانقاه",
    "بیابان",
    "شهر",
    "ده",
    "کوه",
    "غار",
    "شیر",
    "روباه",
    "گرگ",
    "سگ",
    "خر",
    "اسب",
    "شتر",
    "می‌گفت",
    "نمی‌دانست",
    "کتاب‌ها",
    "سخن‌ها",
};

// Letters and vowel letters for made-up words.
const char* const kConsonants[] = {"ب", "پ", "ت", "ج", "چ", "خ", "د", "ر", "ز", "س", "ش", "ف",
                                   "ق", "ک", "گ", "ل", "م", "ن", "ه", "ع", "غ", "ح", "ص", "ط"};
const char* const kVowels[] = {"ا", "و", "ی", "", "", ""};

// The size the whole vocabulary is filled up to, the listed words included.
constexpr int kMadeUpWords = 6000;
constexpr int kMaxTextChars = 60;

struct Random {
    std::uint64_t state;
    std::uint64_t Next() {
        // The step is odd and the sum wraps at 64 bits, so the state passes through all its values
        // before repeating, whatever it starts from.
        state += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Gives 0 to n - 1; n must be positive, since 0 would divide by zero and a negative n would
    // turn into a huge divisor.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Keeps the top 53 bits and divides by 2^53, so the result is exact, from 0 up to but not
    // including 1.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
};

int Utf8Chars(const std::string& s) {
    // Counts the bytes that are not UTF-8 continuation bytes, so a two-letter Persian word of four
    // bytes counts as 2.
    return static_cast<int>(std::count_if(
        s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::vector<std::string> Vocabulary(Random& random) {
    std::vector<std::string> words(std::begin(kCommonWords), std::end(kCommonWords));
    while (static_cast<int>(words.size()) < kMadeUpWords) {
        std::string w;
        const int syllables = 1 + random.Below(3);
        for (int s = 0; s < syllables; ++s) {
            w += kConsonants[random.Below(std::size(kConsonants))];
            w += kVowels[random.Below(std::size(kVowels))];
        }
        w += kConsonants[random.Below(std::size(kConsonants))];
        words.push_back(std::move(w));
    }
    return words;
}

// Cumulative weights 1/rank^1.05 for drawing word ranks.
std::vector<double> ZipfTable(std::size_t n) {
    std::vector<double> cumulative(n);
    double sum = 0;
    for (std::size_t r = 0; r < n; ++r) {
        // The first sums are 1, about 1.483 and about 1.798.
        sum += 1.0 / std::pow(static_cast<double>(r + 1), 1.05);
        cumulative[r] = sum;
    }
    return cumulative;
}

struct Generator {
    Random random;
    std::vector<std::string> words;
    std::vector<double> zipf;
    int mainNo = 0, subNo = 0, partNo = 0;

    const std::string& Word() {
        const double x = random.Unit() * zipf.back();
        // Finds the first sum not below x: with x = 1.2 that is index 1, the second word. Wider
        // steps between sums are hit more often.
        const auto at = std::lower_bound(zipf.begin(), zipf.end(), x) - zipf.begin();
        return words[std::min<std::size_t>(at, words.size() - 1)];
    }
    std::string Phrase(int minWords, int maxWords) {
        const int count = minWords + random.Below(maxWords - minWords + 1);
        std::string text;
        for (int i = 0; i < count; ++i) {
            const std::string& w = Word();
            // The blank is counted even before the first word. The phrase ends at the first word
            // that does not fit, so it can have fewer than minWords words.
            if (Utf8Chars(text) + 1 + Utf8Chars(w) > kMaxTextChars) break;
            if (!text.empty()) text += ' ';
            text += w;
        }
        return text.empty() ? words[0] : text;
    }
    std::string Address() {
        return "باب " + std::to_string(1 + random.Below(8)) + "، حکایت " +
               std::to_string(1 + random.Below(40));
    }
};

std::string Line(const char* level, const Generator& g, const std::string& text) {
    // The numbers are read from g as it stands, so a title's number must be raised before this
    // call; continuation and address lines repeat those of the title above.
    return std::string(level) + "\t" + std::to_string(g.mainNo) + "\t" + std::to_string(g.subNo) +
           "\t" + std::to_string(g.partNo) + "\t" + text + "\n";
}

// One entry after whatever came before: a new main title now and then, sub
// and part titles under it, address lines below the titles, and sometimes a
// continuation line.
std::string NextEntry(Generator& g, char previous) {
    // The roll picks a kind by bands, and a kind not possible now falls through to a later one: 30
    // with no sub title yet gives a continuation line, or an address if the previous line was one.
    const int roll = g.random.Below(100);
    const bool fullSubs = g.subNo >= kMaxSubOrPart, fullParts = g.partNo >= kMaxSubOrPart;
    // The first entry has to be a main title, and so has one that finds both sub and part numbers
    // used up.
    if (g.mainNo == 0 || roll < 4 || (fullSubs && fullParts)) {
        ++g.mainNo, g.subNo = 0, g.partNo = 0;
        return Line("*", g, g.Phrase(1, 4));
    }
    if ((roll < 16 || fullParts) && !fullSubs) {
        ++g.subNo, g.partNo = 0;
        return Line("/", g, g.Phrase(2, 6));
    }
    if (roll < 50 && g.subNo > 0 && !fullParts) {
        ++g.partNo;
        return Line(".", g, g.Phrase(2, 8));
    }
    if (roll < 62 && previous != '=') return Line("", g, g.Phrase(2, 8));
    return Line("=", g, g.Address());
}

}  // namespace

std::string SyntheticIndexSource(int entries, unsigned seed) {
    // Zero or a negative count still gives one entry.
    entries = std::clamp(entries, 1, kMaxEntries);
    Generator g{Random{seed * 0x2545F4914F6CDD1Dull + 1}, {}, {}};
    g.words = Vocabulary(g.random);
    g.zipf = ZipfTable(g.words.size());
    std::string source = "level\tmain\tsub\tpart\ttext\n";
    source.reserve(static_cast<std::size_t>(entries) * 80);
    char previous = '*';
    for (int i = 0; i < entries; ++i) {
        const std::string line = NextEntry(g, previous);
        // A continuation line has an empty level, so it begins with the tab.
        previous = line[0] == '\t' ? ' ' : line[0];
        source += line;
    }
    return source;
}

}  // namespace fehrest::tools
