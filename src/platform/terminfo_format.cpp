// Terminfo strings without padding; plain ones parsed once and written out
// with their parameters.
#include "platform/terminfo_format.h"

#include <charconv>
#include <string_view>

namespace fehrest {

std::optional<PlainFormat> ParsePlainFormat(const std::string& cap) {
    PlainFormat f;
    f.pieces.emplace_back();
    for (std::size_t i = 0; i < cap.size(); ++i) {
        if (cap[i] != '%') {
            f.pieces.back().text += cap[i];
            continue;
        }
        std::string_view rest = std::string_view(cap).substr(i + 1);
        if (rest.starts_with("%")) {
            f.pieces.back().text += '%';
            i += 1;
        } else if (rest.starts_with("i")) {
            f.increment = 1;
            i += 1;
        } else if (rest.starts_with("p1%d") || rest.starts_with("p2%d")) {
            f.pieces.back().param = rest[1] - '1';
            f.pieces.emplace_back();
            i += 4;
        } else {
            return std::nullopt;
        }
    }
    return f;
}

std::string Render(const PlainFormat& f, int a, int b) {
    std::string s;
    for (const PlainFormat::Piece& piece : f.pieces) {
        s += piece.text;
        if (piece.param < 0) continue;
        char digits[16];
        auto end =
            std::to_chars(digits, digits + sizeof digits, (piece.param == 0 ? a : b) + f.increment)
                .ptr;
        s.append(digits, end);
    }
    return s;
}

// Padding ($<5>, $<2*/>) asks a slow terminal for a delay; the strings go to
// the terminal as they are, so it is taken out.
std::string WithoutPadding(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            std::size_t end = s.find('>', i);
            if (end != std::string_view::npos &&
                s.find_first_not_of("0123456789.*/", i + 2) == end) {
                i = end;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

}  // namespace fehrest
