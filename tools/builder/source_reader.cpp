// The source reader: splits the lines and columns, checks the header, the
// level marks, the numbers and the order of the entries, and hands each text
// to the normaliser. Fields are read as bytes; only the text is decoded.
#include "source_reader.h"

#include <algorithm>
#include <cstring>

#include "format/file_format.h"
#include "normalise.h"

namespace fehrest::tools {
namespace {

const char* const kColumnNames[] = {"level", "main", "sub", "part", "text"};
constexpr int kColumns = 5;
// Bytes of a field quoted in a message; the rest is cut.
constexpr std::size_t kQuoted = 24;

struct Field {
    std::string_view bytes;
    int column = 0;  // 1-based character column of its first character
};

bool Fail(BuildError& err, int line, int column, std::string message) {
    err.line = line;
    err.column = column;
    err.message = std::move(message);
    return false;
}

// Characters of valid UTF-8: every byte but the continuation bytes.
int CharactersIn(std::string_view utf8) {
    return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

void SplitFields(std::string_view line, std::vector<Field>& fields) {
    fields.clear();
    std::size_t start = 0;
    int column = 1;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        const std::size_t end = tab == std::string_view::npos ? line.size() : tab;
        const std::string_view bytes = line.substr(start, end - start);
        fields.push_back({bytes, column});
        if (tab == std::string_view::npos) return;
        column += CharactersIn(bytes) + 1;
        start = tab + 1;
    }
}

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

// The lines of a source, by memchr, for the room its entries take.
std::size_t LineCount(std::string_view source) {
    std::size_t lines = 1;
    const char* at = source.data();
    const char* const end = at + source.size();
    while (at != end) {
        at = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (at == nullptr) break;
        ++lines;
        ++at;
    }
    return lines;
}

bool IsSkipped(std::string_view raw) {
    if (!raw.empty() && raw.front() == '#') return true;
    return raw.find_first_not_of(" \t") == std::string_view::npos;
}

// A field as a message quotes it: its first bytes, cut at a character.
std::string Quote(std::string_view bytes) {
    std::size_t cut = bytes.size();
    if (cut > kQuoted) {
        cut = kQuoted;
        while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80) --cut;
    }
    std::string quoted(1, '\'');
    quoted.append(bytes.substr(0, cut));
    if (cut < bytes.size()) quoted += "...";
    quoted += '\'';
    return quoted;
}

// A number is its field's digits alone, as many as the index record has room
// for: leading zeros up to that width, no blanks.
bool ReadNumber(const Field& f, int width, const char* name, int line, int& value,
                BuildError& err) {
    const bool blank = f.bytes.find(' ') != std::string_view::npos;
    const bool digits = !f.bytes.empty() && std::all_of(f.bytes.begin(), f.bytes.end(), [](char c) {
        return c >= '0' && c <= '9';
    });
    if (blank || !digits || f.bytes.size() > static_cast<std::size_t>(width)) {
        std::string message = std::string(name) + " number " + Quote(f.bytes);
        if (blank) {
            message += " holds a blank";
        } else {
            message += " is not a number from 0 to " + std::string(width, '9');
            if (digits) message += " (more than " + std::to_string(width) + " digits)";
        }
        return Fail(err, line, f.column, message);
    }
    value = 0;
    for (char c : f.bytes) value = value * 10 + (c - '0');
    return true;
}

bool ReadMark(const Field& f, int line, char& mark, BuildError& err) {
    const std::string_view level = TrimBlanks(f.bytes);
    if (level.empty()) {
        mark = ' ';
        return true;
    }
    if (level.size() == 1 && std::string_view("*/.=").find(level[0]) != std::string_view::npos) {
        mark = level[0];
        return true;
    }
    return Fail(err, line, f.column,
                "unknown level " + Quote(f.bytes) + " (expected *, /, ., = or empty)");
}

bool CheckHeader(const std::vector<Field>& fields, int line, BuildError& err) {
    bool ok = fields.size() == kColumns;
    for (int i = 0; ok && i < kColumns; ++i) ok = TrimBlanks(fields[i].bytes) == kColumnNames[i];
    if (ok) return true;
    return Fail(err, line, 1, "expected the header row 'level<TAB>main<TAB>sub<TAB>part<TAB>text'");
}

// The text is normalised into `text`, kept from line to line, and copied to
// the entry at its length: grown in place, each entry's own would take
// several blocks on its way and keep up to twice its room.
bool ReadEntry(const std::vector<Field>& fields, int line, SourceEntry& e, std::u32string& text,
               BuildError& err) {
    if (fields.size() < kColumns) {
        const Field& last = fields.back();
        return Fail(err, line, last.column + CharactersIn(last.bytes),
                    "missing column '" + std::string(kColumnNames[fields.size()]) + "'");
    }
    if (fields.size() > kColumns)
        return Fail(err, line, fields[kColumns].column - 1,
                    "too many columns (a tab inside the text?)");
    e.line = line;
    e.textColumn = fields[4].column;
    if (!ReadMark(fields[0], line, e.mark, err) ||
        !ReadNumber(fields[1], kRecordMainWidth, "main", line, e.mainNo, err) ||
        !ReadNumber(fields[2], kRecordSubWidth, "sub", line, e.subNo, err) ||
        !ReadNumber(fields[3], kRecordPartWidth, "part", line, e.partNo, err) ||
        !NormaliseText(fields[4].bytes, line, fields[4].column, text, err))
        return false;
    e.text = text;
    return true;
}

// What the browser and the search rely on: a title before any line that
// belongs to one, and main numbers that never go back (the search walks back
// from a hit to the titles that own it).
bool CheckOrder(const std::vector<Field>& fields, const SourceEntry& e,
                const SourceEntry* previousEntry, BuildError& err) {
    if (previousEntry == nullptr && (e.mark == ' ' || e.mark == '=')) {
        return Fail(err, e.line, fields[0].column,
                    std::string(e.mark == '=' ? "an address line" : "a continuation line") +
                        " before any title");
    }
    if (previousEntry != nullptr && e.mainNo < previousEntry->mainNo) {
        return Fail(err, e.line, fields[1].column,
                    "main number " + std::to_string(e.mainNo) + " goes back from " +
                        std::to_string(previousEntry->mainNo) + " on line " +
                        std::to_string(previousEntry->line) + " (entries are in index order)");
    }
    return true;
}

}  // namespace

bool ReadSource(std::string_view tsv, std::vector<SourceEntry>& entries, BuildError& err) {
    entries.clear();
    if (tsv.substr(0, 3) == "\xEF\xBB\xBF") tsv.remove_prefix(3);
    bool headerSeen = false;
    int lineNo = 0;
    entries.reserve(LineCount(tsv));
    std::vector<Field> fields;
    std::u32string text;
    while (!tsv.empty()) {
        ++lineNo;
        const std::size_t nl = tsv.find('\n');
        std::string_view raw = tsv.substr(0, nl);
        tsv.remove_prefix(nl == std::string_view::npos ? tsv.size() : nl + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (IsSkipped(raw)) continue;
        std::size_t bad = 0;
        if (!IsValidUtf8(raw, bad))
            return Fail(err, lineNo, CharactersIn(raw.substr(0, bad)) + 1, "invalid UTF-8");
        SplitFields(raw, fields);
        if (!headerSeen) {
            if (!CheckHeader(fields, lineNo, err)) return false;
            headerSeen = true;
            continue;
        }
        SourceEntry e;
        if (!ReadEntry(fields, lineNo, e, text, err) ||
            !CheckOrder(fields, e, entries.empty() ? nullptr : &entries.back(), err))
            return false;
        entries.push_back(std::move(e));
    }
    if (!headerSeen) return Fail(err, lineNo, 0, "no header row: the source is empty");
    return true;
}

}  // namespace fehrest::tools
