// Code page text back into Unicode reading order: presentation forms turned
// into letters, the ZWNJ that a separate form inside a word stands for put
// back, and visual-order titles laid out again in logical order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace fehrest::tools {

// Logical-order bytes (a word, a search phrase) as UTF-8.
std::string Utf8OfLogical(std::string_view bytes);
void AppendUtf8OfLogical(std::string_view bytes, std::string& out);

// A visual-order text (a title, a printed line) as UTF-8 in reading order.
std::string Utf8OfVisual(std::string_view bytes);
void AppendUtf8OfVisual(std::string_view bytes, std::string& out);

// Texts that come again in one dump (a heading over its parts, a page's
// header, a copied record) are put in reading order once: the memo keeps
// the UTF-8 of the last thousand distinct texts, all in one text, found by
// a table of where each stands (no allocation for each text).
struct ReadingOrderMemo {
    struct Slot {
        std::size_t hash = 0;
        std::size_t start = 0;       // of the text's bytes in texts; its UTF-8 follows them
        std::size_t length = 0;      // of its bytes; 0 for a free slot
        std::size_t utf8Length = 0;  // of its UTF-8
    };
    std::vector<Slot> slots;  // open addressing, at most half of them taken
    std::string texts;
    std::size_t count = 0;
};
void AppendUtf8OfVisual(std::string_view bytes, ReadingOrderMemo& memo, std::string& out);

// The same, as logical-order code page bytes (for comparing words); the
// second into a text kept from line to line.
std::string LogicalOfVisual(std::string_view bytes);
void LogicalOfVisual(std::string_view bytes, std::string& logical);

// Where numbers and Latin words meet, two reading orders can look the same
// ("abc#5" and "5#abc" in a right-to-left line): every order that lays out
// to these bytes, the one LogicalOfVisual gives first. Never empty.
std::vector<std::string> LogicalReadingsOfVisual(std::string_view bytes);

// The same found by guessing for every line, none decided from its bytes
// alone (every reading, or only the first); tests hold the two alike.
std::vector<std::string> SearchedReadingsOfVisual(std::string_view bytes, bool all);

}  // namespace fehrest::tools
