// The source reader: splits the lines and columns, checks the header, the
// level marks and the numbers, and hands each text to the normaliser.
#include "source_reader.h"

#include <algorithm>

#include "file_format.h"
#include "normalise.h"

namespace fehrest::tools {
namespace {

const char32_t* const kColumnNames[] = {U"level", U"main", U"sub", U"part", U"text"};
constexpr int kColumns = 5;

struct Field {
    std::u32string_view text;
    int column = 0;  // 1-based character column of its first character
};

bool Fail(BuildError& err, int line, int column, std::string message) {
    err.line = line;
    err.column = column;
    err.message = std::move(message);
    return false;
}

void SplitFields(std::u32string_view line, std::vector<Field>& fields) {
    fields.clear();
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find(U'\t', start);
        const std::size_t end = tab == std::u32string_view::npos ? line.size() : tab;
        fields.push_back({line.substr(start, end - start), static_cast<int>(start) + 1});
        if (tab == std::u32string_view::npos) return;
        start = tab + 1;
    }
}

std::u32string_view TrimBlanks(std::u32string_view s) {
    while (!s.empty() && s.front() == U' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == U' ') s.remove_suffix(1);
    return s;
}

bool IsSkipped(std::string_view raw) {
    if (!raw.empty() && raw.front() == '#') return true;
    return raw.find_first_not_of(" \t") == std::string_view::npos;
}

std::string Utf8(std::u32string_view s) {
    return EncodeUtf8(s);
}

bool ReadNumber(const Field& f, int limit, const char* name, int line, int& value,
                BuildError& err) {
    const std::u32string_view digits = TrimBlanks(f.text);
    bool ok = !digits.empty() && digits.size() <= 6;
    long v = 0;
    for (char32_t c : digits) {
        if (c < U'0' || c > U'9') ok = false;
        if (ok) v = v * 10 + (c - U'0');
    }
    if (!ok || v > limit) {
        return Fail(err, line, f.column,
                    std::string(name) + " number '" + Utf8(f.text) +
                        "' is not a number from 0 to " + std::to_string(limit));
    }
    value = static_cast<int>(v);
    return true;
}

bool ReadMark(const Field& f, int line, char& mark, BuildError& err) {
    const std::u32string_view level = TrimBlanks(f.text);
    if (level.empty()) {
        mark = ' ';
        return true;
    }
    if (level.size() == 1 &&
        std::u32string_view(U"*/.=").find(level[0]) != std::u32string_view::npos) {
        mark = static_cast<char>(level[0]);
        return true;
    }
    return Fail(err, line, f.column,
                "unknown level '" + Utf8(f.text) + "' (expected *, /, ., = or empty)");
}

bool CheckHeader(const std::vector<Field>& fields, int line, BuildError& err) {
    bool ok = fields.size() == kColumns;
    for (int i = 0; ok && i < kColumns; ++i) ok = TrimBlanks(fields[i].text) == kColumnNames[i];
    if (ok) return true;
    return Fail(err, line, 1, "expected the header row 'level<TAB>main<TAB>sub<TAB>part<TAB>text'");
}

bool ReadEntry(const std::vector<Field>& fields, int line, SourceEntry& e, BuildError& err) {
    if (fields.size() < kColumns) {
        const Field& last = fields.back();
        return Fail(err, line, last.column + static_cast<int>(last.text.size()),
                    "missing column '" + Utf8(kColumnNames[fields.size()]) + "'");
    }
    if (fields.size() > kColumns)
        return Fail(err, line, fields[kColumns].column - 1,
                    "too many columns (a tab inside the text?)");
    e.line = line;
    return ReadMark(fields[0], line, e.mark, err) &&
           ReadNumber(fields[1], kMaxMain, "main", line, e.mainNo, err) &&
           ReadNumber(fields[2], kMaxSubOrPart, "sub", line, e.subNo, err) &&
           ReadNumber(fields[3], kMaxSubOrPart, "part", line, e.partNo, err) &&
           NormaliseText(fields[4].text, line, fields[4].column, e.text, err);
}

}  // namespace

bool ReadSource(std::string_view tsv, std::vector<SourceEntry>& entries, BuildError& err) {
    entries.clear();
    if (tsv.substr(0, 3) == "\xEF\xBB\xBF") tsv.remove_prefix(3);
    bool headerSeen = false;
    int lineNo = 0;
    entries.reserve(std::count(tsv.begin(), tsv.end(), '\n') + 1);
    std::u32string decoded;
    std::vector<Field> fields;
    while (!tsv.empty()) {
        ++lineNo;
        const std::size_t nl = tsv.find('\n');
        std::string_view raw = tsv.substr(0, nl);
        tsv.remove_prefix(nl == std::string_view::npos ? tsv.size() : nl + 1);
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
        if (IsSkipped(raw)) continue;
        std::size_t bad = 0;
        if (!DecodeUtf8(raw, decoded, bad)) {
            std::u32string before;
            std::size_t ignored = 0;
            DecodeUtf8(raw.substr(0, bad), before, ignored);
            return Fail(err, lineNo, static_cast<int>(before.size()) + 1, "invalid UTF-8");
        }
        SplitFields(decoded, fields);
        if (!headerSeen) {
            if (!CheckHeader(fields, lineNo, err)) return false;
            headerSeen = true;
            continue;
        }
        SourceEntry e;
        if (!ReadEntry(fields, lineNo, e, err)) return false;
        entries.push_back(std::move(e));
    }
    if (!headerSeen) return Fail(err, lineNo, 0, "no header row: the source is empty");
    return true;
}

}  // namespace fehrest::tools
