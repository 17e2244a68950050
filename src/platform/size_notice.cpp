// The too-small notice, wrapped. The Persian is held as the code page holds
// every text, shaped and in visual order, so its words run from right to left:
// a line takes them in reading order from the right end and shows them
// reversed.
#include "platform/size_notice.h"

#include <algorithm>
#include <string_view>

namespace fehrest {
namespace {

// «فهرست پنجره‌ای دست‌کم ۸۰ در ۲۵ می‌خواهد. لطفا آن را
// بزرگ‌تر کنید.»
constexpr std::string_view kPersianNotice =
    "\x2E\xA2\xFE\xF7\xEE\x20\xA4\x97\xEF\xA4\xA5\x93\x20\x90\xA4\x20\xF6\x8D\x20\x91\xEA\xAF"
    "\xF3\x20\x2E\xA2\xFB\x90\xF8\xA1\xFC\xF5\x20\x82\x85\x20\xA4\xA2\x20\x88\x80\x20\xF4\xEE"
    "\x96\xA8\xA2\x20\xFD\x90\xF9\xA4\x9B\xF7\x95\x20\x96\xA8\xA4\xFA\xEA";
constexpr std::string_view kEnglishNotice =
    "fehrest needs a window of at least 80 x 25; please enlarge it.";

std::vector<std::string_view> Words(std::string_view text) {
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// Words in reading order into lines of at most width characters each.
std::vector<std::vector<std::string_view>> Wrap(const std::vector<std::string_view>& words,
                                                int width) {
    std::vector<std::vector<std::string_view>> lines;
    int used = 0;
    for (std::string_view word : words) {
        word = word.substr(0, static_cast<std::size_t>(width));
        const int size = static_cast<int>(word.size());
        if (lines.empty() || used + 1 + size > width) {
            lines.emplace_back();
            used = -1;
        }
        lines.back().push_back(word);
        used += 1 + size;
    }
    return lines;
}

}  // namespace

std::vector<std::string> SizeNoticeLines(int width, const std::array<Glyph, 256>& glyphs) {
    width = std::max(width, 1);
    std::vector<std::string> lines;
    std::vector<std::string_view> persian = Words(kPersianNotice);
    std::reverse(persian.begin(), persian.end());  // reading order
    for (const auto& words : Wrap(persian, width)) {
        std::string visual;
        int size = -1;
        for (auto w = words.rbegin(); w != words.rend(); ++w) {
            if (!visual.empty()) visual += ' ';
            visual += *w;
            size += 1 + static_cast<int>(w->size());
        }
        std::string line(static_cast<std::size_t>(width - size), ' ');
        for (unsigned char b : visual) line.append(glyphs[b].bytes, glyphs[b].size);
        lines.push_back(line);
    }
    lines.emplace_back();
    for (const auto& words : Wrap(Words(kEnglishNotice), width)) {
        std::string line;
        for (std::string_view w : words) {
            if (!line.empty()) line += ' ';
            line += w;
        }
        lines.push_back(line);
    }
    return lines;
}

}  // namespace fehrest
