// Code page text back into Unicode reading order: presentation forms turned
// into letters, the ZWNJ that a separate form inside a word stands for put
// back, and visual-order titles laid out again in logical order.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
// the UTF-8 of the last thousand distinct texts.
struct MemoKeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view bytes) const {
        return std::hash<std::string_view>()(bytes);
    }
};
using ReadingOrderMemo = std::unordered_map<std::string, std::string, MemoKeyHash, std::equal_to<>>;
void AppendUtf8OfVisual(std::string_view bytes, ReadingOrderMemo& memo, std::string& out);

// The same, as logical-order code page bytes (for comparing words).
std::string LogicalOfVisual(std::string_view bytes);

// Where numbers and Latin words meet, two reading orders can look the same
// ("abc#5" and "5#abc" in a right-to-left line): every order that lays out
// to these bytes, the one LogicalOfVisual gives first. Never empty.
std::vector<std::string> LogicalReadingsOfVisual(std::string_view bytes);

// The same found by guessing for every line, none decided from its bytes
// alone (every reading, or only the first); tests hold the two alike.
std::vector<std::string> SearchedReadingsOfVisual(std::string_view bytes, bool all);

}  // namespace fehrest::tools
