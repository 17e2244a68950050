// Every word of the built sample can be found by typing it: the plain key of
// each letter (the lower-case key where a letter has two), then the blank,
// through the search line's forms rules gives the stored bytes. The words
// that need another key are those with a letter in its word-ending form
// inside them (the letter before a ZWNJ); the test lists them with the keys
// that do type them, and they must be no other kind.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>

#include "code_page_text.h"
#include "data_files.h"
#include "format/file_format.h"
#include "persian/code_page.h"
#include "persian/forms.h"
#include "persian/keyboard_map.h"
#include "platform/layout_keys.h"
#include "tools_fixture.h"

namespace fehrest::tools::test {
namespace {

// The plain keys of a word's letters; empty when a byte has no key at all.
std::string PlainKeys(const std::string& word) {
    std::string keys;
    for (char c : word) {
        const std::u32string letters = UnicodeOfByte(static_cast<std::uint8_t>(c));
        for (char32_t letter : letters) {
            const char key = LatinKeyForUnicode(letter);
            if (key == 0) return {};
            keys.push_back(key);
        }
    }
    return keys;
}

// What the search line holds after these keys; a stored word of 16 bytes may
// be a longer word cut, which the reader types without the blank.
Str Typed(const std::string& keys, bool blank) {
    if (blank) return TypeWord(keys.c_str());
    PStr<20> text;
    std::uint8_t cursor = 1;
    for (char k : keys) TypeLetter(text, cursor, *MapKey(k));
    return text;
}

bool TypesTo(const std::string& keys, const std::string& word) {
    if (Typed(keys, true).view() == word) return true;
    return word.size() == static_cast<std::size_t>(kWordLength) &&
           Typed(keys, false).view() == word;
}

// Keys that do type the word: for each byte the plain key when it gives that
// byte in place, otherwise any key of the map that does.
std::string KeysThatType(const std::string& word) {
    std::string keys;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const auto want = static_cast<std::uint8_t>(word[i]);
        const std::uint8_t before = i > 0 ? static_cast<std::uint8_t>(word[i - 1]) : 0;
        const std::string plain = PlainKeys(word.substr(i, 1));
        char chosen = 0;
        if (!plain.empty() && ConnectingForm(*MapKey(plain[0]), before) == want) chosen = plain[0];
        for (const KeyMapping& m : KeyboardMap)
            if (chosen == 0 && ConnectingForm(m.byte, before) == want) chosen = m.key;
        if (chosen == 0) return {};
        keys.push_back(chosen);
    }
    return keys;
}

// A separate form (one that does not join on) standing before another letter.
bool HasInnerWordEnding(const std::string& word) {
    for (std::size_t i = 0; i + 1 < word.size(); ++i) {
        const auto b = static_cast<std::uint8_t>(word[i]);
        const std::u32string letter = UnicodeOfByte(b);
        if (letter.size() == 1 && InJoiningSet(ByteForLetter(letter[0], Form::kMedial)) &&
            !InJoiningSet(b))
            return true;
    }
    return false;
}

TEST(NaturalTyping, EveryWordOfTheSampleIsTypedByItsPlainKeysOrListed) {
    const BuildOutput out = BuildOrFail(SampleSource());
    std::set<std::string> words;
    for (const WordRecordView& w : ReadWordRecords(out.list)) words.emplace(w.word);
    int natural = 0;
    std::string listing;
    for (const std::string& word : words) {
        const std::string keys = PlainKeys(word);
        ASSERT_FALSE(keys.empty()) << "no key types a letter of " << Utf8OfLogical(word);
        if (TypesTo(keys, word)) {
            ++natural;
            continue;
        }
        std::string other = KeysThatType(word);
        // The blank gives the last letter its ending form: show its plain key.
        if (!other.empty() && TypesTo(other.substr(0, other.size() - 1) + keys.back(), word))
            other.back() = keys.back();
        EXPECT_TRUE(!other.empty() && TypesTo(other, word))
            << "cannot type " << Utf8OfLogical(word);
        EXPECT_TRUE(HasInnerWordEnding(word)) << Utf8OfLogical(word) << ": plain keys " << keys
                                              << " do not type it, and it has no inner word ending";
        listing += "  " + Utf8OfLogical(word) + "  plain " + keys + "  typed with " + other + "\n";
    }
    std::printf("%d of %zu distinct words (%.1f%%) are typed by their plain keys; the others:\n%s",
                natural, words.size(), 100.0 * natural / words.size(), listing.c_str());
}

TEST(NaturalTyping, TheWordsOfTheSearchLineExamplesAreStoredAsTyped) {
    struct Case {
        const char* text;
        const char* keys;
    } cases[] = {
        {"سلام", "sghl"}, {"به", "fi"}, {"بعد", "fun"}, {"شمع", "alu"}, {"غم", "yl"},
        {"بی", "fd"},     {"دی", "nd"}, {"آب", ">f"},   {"۱۲", "12"},   {"لا", "gh"},
    };
    for (const Case& c : cases) {
        const BuildOutput out = BuildOrFail(Source(std::string("*\t1\t0\t0\t") + c.text + "\n"));
        EXPECT_EQ(out.list.substr(0, out.list.find(' ')), TypeWord(c.keys).str()) << c.text;
    }
}

// On a Persian layout the ZWNJ of such a word is typed too (Shift+Space on
// the standard layout), and the layout's keys then type the word as stored.
TEST(NaturalTyping, AWordWithAZwnjTypedOnAPersianLayoutIsTheStoredWord) {
    struct Case {
        const char* source;
        std::u32string typed;
    } cases[] = {
        {"سنگ\u200Cزنی", U"سنگ\u200Cزنی"},
        {"می\u200Cرود", U"می\u200Cرود"},
        {"سرهنگ\u200Cزاده\u200Cای", U"سرهنگ\u200Cزاده\u200Cای"},
    };
    for (const Case& c : cases) {
        const BuildOutput out = BuildOrFail(Source(std::string("*\t1\t0\t0\t") + c.source + "\n"));
        PStr<20> line;
        std::uint8_t cursor = 1;
        for (char32_t ch : c.typed) {
            const char key = LatinKeyForUnicode(ch);
            ASSERT_NE(key, 0) << "U+" << std::hex << static_cast<int>(ch);
            if (key == ' ')
                EndWord(line);
            else
                TypeLetter(line, cursor, *MapKey(key));
        }
        EndWord(line);  // the blank after the word
        EXPECT_EQ(out.list.substr(0, out.list.find(' ')), line.view()) << c.source;
    }
}

}  // namespace
}  // namespace fehrest::tools::test
