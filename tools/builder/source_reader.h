// Reading an index source: a header row, then one tab-separated entry a line
// (level, main, sub, part, text). Blank lines and '#' lines are skipped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "builder.h"

namespace fehrest::tools {

struct SourceEntry {
    int line = 0;        // source line, for messages
    int textColumn = 0;  // column of the text's first character, for messages
    char mark = ' ';     // '*', '/', '.', '=' or ' ' for a continuation line
    int mainNo = 0, subNo = 0, partNo = 0;
    std::u32string text;  // normalised: code page characters and ZWNJ
};

bool ReadSource(std::string_view tsv, std::vector<SourceEntry>& entries, BuildError& err);

}  // namespace fehrest::tools
