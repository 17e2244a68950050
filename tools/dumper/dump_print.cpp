// Print files: the ESC/P commands by name, the box characters as drawn and
// the text pieces between them in reading order; and which file is which.
#include <algorithm>
#include <cctype>

#include "code_page_text.h"
#include "dump.h"
#include "format/file_format.h"
#include "print_job.h"

namespace fehrest::tools {
namespace {

// Shows a print job as text, with its commands spelled out in braces, and decides which kind of
// file some bytes are. DumpPrint takes items from NextJobItem until there are none, sending text
// to AppendText and commands to AppendCommandText. CheckPrintJob then goes over the same bytes on
// its own, and it alone decides the result. KindOfFile trusts a known name before it looks at the
// shape of the content.
struct EscCommand {
    char code;
    bool hasArgument;
    const char* name;
};

// Searched by code, so the order of rows is free. hasArgument decides whether the item's argument
// is printed.
const EscCommand kCommands[] = {
    {kLineSpacing, false, "line spacing 1/6 inch"},
    {kMasterSelect, true, "master select"},
    {kCharacterStyle, true, "character style"},
    {kColour, true, "colour"},
};

// The argument is the index: 0 is black, 5 is red. ArgumentName checks against kColourCount and
// kStyleCount, so these tables must hold at least that many names.
const char* const kColours[] = {"black", "magenta", "cyan", "violet", "yellow", "red", "green"};
const char* const kStyles[] = {"off", "outline", "shadow", "outline with shadow"};

// The name of a command's argument, if it has one; "" if not.
const char* ArgumentName(char code, int arg) {
    if (code == kColour && arg >= 0 && arg < kColourCount) return kColours[arg];
    if (code == kCharacterStyle && arg >= 0 && arg < kStyleCount) return kStyles[arg];
    return "";
}

// Takes an unsigned byte: as a signed char, these values would be negative and fail the test.
bool IsBoxByte(std::uint8_t b) {
    return b >= 0xB0 && b <= 0xDF;
}

// A run of text bytes: box characters as they are, the rest in reading order.
void AppendText(std::string_view run, ReadingOrderMemo& memo, std::string& out) {
    std::size_t i = 0;
    while (i < run.size()) {
        // run[i] matches its own class, so each piece has at least one byte and the loop moves on.
        // Two letters, two box bytes and a letter give pieces of 2, 2 and 1.
        std::size_t end = i;
        const bool box = IsBoxByte(static_cast<std::uint8_t>(run[i]));
        while (end < run.size() && IsBoxByte(static_cast<std::uint8_t>(run[end])) == box) ++end;
        const std::string_view piece(run.data() + i, end - i);
        if (box) {
            // A box character joins nothing: no ZWNJ comes between them.
            AppendUtf8OfLogical(piece, out);
        } else {
            AppendUtf8OfVisual(piece, memo, out);
        }
        i = end;
    }
}

// Written straight onto the dump's text: a print file may hold little else.
void AppendCommandText(const JobItem& item, std::string& out) {
    if (item.kind == JobItemKind::kTruncatedCommand) {
        // Code 0 marks an ESC with no command byte after it.
        if (item.code == 0) {
            out += "{ESC at the end of the file}";
        } else {
            (out += "{ESC ") += item.code;
            out += " without its argument}";
        }
        return;
    }
    if (item.kind == JobItemKind::kUnknownCommand) {
        static constexpr char kHexDigits[] = "0123456789ABCDEF";
        // Unsigned, so that both halves index the digits from 0 to 15: 0xA7 gives "A7".
        const auto code = static_cast<std::uint8_t>(item.code);
        ((out += "{ESC 0x") += kHexDigits[code >> 4]) += kHexDigits[code & 0xF];
        out += '}';
        return;
    }
    for (const EscCommand& c : kCommands) {
        if (c.code != item.code) continue;
        (out += "{ESC ") += item.code;
        if (c.hasArgument) {
            (out += ' ') += std::to_string(item.argument);
            // Colour 5 is written as "5: colour red". An argument without a name comes back as "",
            // and the blank before it is then left out too.
            const char* argument = ArgumentName(item.code, item.argument);
            ((((out += ": ") += c.name) += *argument != 0 ? " " : "") += argument) += '}';
        } else {
            ((out += ": ") += c.name) += '}';
        }
        return;
    }
}

std::string BaseName(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // The lower case is what KindOfFile's names are compared with. The character is taken as
    // unsigned because tolower is undefined for other negative values than EOF.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return name;
}

// Looks at the end of the last record alone. A non-empty multiple of unit has at least unit bytes,
// so the substr stays in range.
bool EndsInLineEnd(std::string_view bytes, std::size_t unit) {
    return !bytes.empty() && bytes.size() % unit == 0 && bytes.substr(unit - 2, 2) == "\r\n";
}

}  // namespace

bool DumpPrint(std::string_view bytes, std::string& out, Defects* defects) {
    JobReader reader{bytes};
    JobItem item;
    ReadingOrderMemo pieces;
    while (NextJobItem(reader, item)) {
        switch (item.kind) {
            case JobItemKind::kText:
                AppendText(item.text, pieces, out);
                break;
            case JobItemKind::kLineEnd:
                out += "\n";
                break;
            case JobItemKind::kPageEnd:
                out += "{FF}\n";
                break;
            default:
                AppendCommandText(item, out);
        }
    }
    // out may already hold the caller's heading, so an empty job after a heading adds no blank
    // line.
    if (!out.empty() && out.back() != '\n') out += "\n";
    // Runs after the text is written, so a damaged job is still shown as far as it goes.
    const JobDamage damage = CheckPrintJob(bytes);
    if (damage.found && defects != nullptr)
        defects->push_back("not a whole print job: byte " + std::to_string(damage.offset) + ": " +
                           damage.what);
    return !damage.found;
}

FileKind KindOfFile(const std::string& path, std::string_view bytes) {
    const std::string name = BaseName(path);
    if (name == "melq01.qdn") return FileKind::kIndex;
    if (name == "melq02.qdn") return FileKind::kWordTree;
    if (name == "melq03.qdn") return FileKind::kWordList;
    // The size test keeps the bare name "srch" from being taken for one with an ending.
    if (name.rfind("srch", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".qd$")
        return FileKind::kResult;
    if (name.rfind("output.", 0) == 0) return FileKind::kPrint;
    if (EndsInLineEnd(bytes, kIndexRecordLength)) return FileKind::kIndex;
    if (EndsInLineEnd(bytes, kWordRecordSize)) return FileKind::kWordList;
    // Looked for before the block size, so a print job that happens to be 1024 bytes long is not
    // taken for a word tree.
    if (bytes.find('\x1B') != std::string_view::npos) return FileKind::kPrint;
    if (!bytes.empty() && bytes.size() % kWordBlockSize == 0) return FileKind::kWordTree;
    // The length is tested first because the subtraction below is unsigned.
    if (bytes.size() >= static_cast<std::size_t>(kResultHeaderLength) &&
        (bytes.size() - kResultHeaderLength) % kResultEntryLength == 0)
        return FileKind::kResult;
    return FileKind::kUnknown;
}

}  // namespace fehrest::tools
