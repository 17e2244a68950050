// Print files: the ESC/P commands by name, the box characters as drawn and
// the text pieces between them in reading order; and which file is which.
#include <algorithm>
#include <cctype>
#include <cstdio>

#include "code_page_text.h"
#include "dump.h"
#include "file_format.h"
#include "normalise.h"
#include "persian/code_page.h"

namespace fehrest::tools {
namespace {

struct EscCommand {
    char code;
    bool hasArgument;
    const char* name;
};

const EscCommand kCommands[] = {
    {'2', false, "line spacing 1/6 inch"},
    {'!', true, "master select"},
    {'q', true, "character style"},
    {'r', true, "colour"},
};

const char* const kColours[] = {"black", "magenta", "cyan", "violet", "yellow", "red", "green"};
const char* const kStyles[] = {"off", "outline", "shadow", "outline with shadow"};

std::string ArgumentName(char code, int arg) {
    if (code == 'r' && arg >= 0 && arg < 7) return std::string(" ") + kColours[arg];
    if (code == 'q' && arg >= 0 && arg < 4) return std::string(" ") + kStyles[arg];
    return {};
}

bool IsBoxByte(std::uint8_t b) {
    return b >= 0xB0 && b <= 0xDF;
}

// A run of text bytes: box characters as they are, the rest in reading order.
void FlushText(std::string& run, std::string& out) {
    std::size_t i = 0;
    while (i < run.size()) {
        std::size_t end = i;
        const bool box = IsBoxByte(static_cast<std::uint8_t>(run[i]));
        while (end < run.size() && IsBoxByte(static_cast<std::uint8_t>(run[end])) == box) ++end;
        const std::string_view piece(run.data() + i, end - i);
        if (box) {
            for (char c : piece) out += EncodeUtf8(UnicodeOfByte(static_cast<std::uint8_t>(c)));
        } else {
            out += Utf8OfVisual(piece);
        }
        i = end;
    }
    run.clear();
}

std::string CommandText(std::string_view bytes, std::size_t& i) {
    if (i + 1 >= bytes.size()) {
        ++i;
        return "{ESC at the end of the file}";
    }
    const char code = bytes[i + 1];
    for (const EscCommand& c : kCommands) {
        if (c.code != code) continue;
        if (!c.hasArgument) {
            i += 2;
            return std::string("{ESC ") + code + ": " + c.name + "}";
        }
        if (i + 2 >= bytes.size()) {
            i = bytes.size();
            return std::string("{ESC ") + code + " without its argument}";
        }
        const auto raw = static_cast<std::uint8_t>(bytes[i + 2]);
        // ESC/P takes these arguments as a number or as its ASCII digit.
        const int arg = raw >= '0' && raw <= '9' ? raw - '0' : raw;
        i += 3;
        return std::string("{ESC ") + code + " " + std::to_string(arg) + ": " + c.name +
               ArgumentName(code, arg) + "}";
    }
    char unknown[32];
    std::snprintf(unknown, sizeof unknown, "{ESC 0x%02X}", static_cast<std::uint8_t>(code));
    i += 2;
    return unknown;
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

bool EndsInLineEnd(std::string_view bytes, std::size_t unit) {
    return !bytes.empty() && bytes.size() % unit == 0 && bytes.substr(unit - 2, 2) == "\r\n";
}

}  // namespace

bool DumpPrint(std::string_view bytes, std::string& out) {
    std::string run;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\x1B') {
            FlushText(run, out);
            out += CommandText(bytes, i);
        } else if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') {
            FlushText(run, out);
            out += "\n";
            i += 2;
        } else if (c == '\x0C') {
            FlushText(run, out);
            out += "{FF}\n";
            ++i;
        } else {
            run.push_back(c);
            ++i;
        }
    }
    FlushText(run, out);
    if (!out.empty() && out.back() != '\n') out += "\n";
    return true;
}

FileKind KindOfFile(const std::string& path, std::string_view bytes) {
    const std::string name = BaseName(path);
    if (name == "melq01.qdn") return FileKind::kIndex;
    if (name == "melq02.qdn") return FileKind::kWordTree;
    if (name == "melq03.qdn") return FileKind::kWordList;
    if (name.rfind("srch", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".qd$")
        return FileKind::kResult;
    if (name.rfind("output.", 0) == 0) return FileKind::kPrint;
    if (EndsInLineEnd(bytes, kRecordLength)) return FileKind::kIndex;
    if (EndsInLineEnd(bytes, kWordRecordLength)) return FileKind::kWordList;
    if (bytes.find('\x1B') != std::string_view::npos) return FileKind::kPrint;
    if (!bytes.empty() && bytes.size() % kBlockSize == 0) return FileKind::kWordTree;
    if (bytes.size() >= static_cast<std::size_t>(kResultHeaderSize) &&
        (bytes.size() - kResultHeaderSize) % kResultEntrySize == 0)
        return FileKind::kResult;
    return FileKind::kUnknown;
}

}  // namespace fehrest::tools
