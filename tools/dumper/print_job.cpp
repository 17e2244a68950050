// Splitting a print job into its pieces, and finding where a damaged one goes
// wrong. A text item runs up to the next ESC, CR LF or FF; a CR or LF that is
// not part of a line end stays in the text, where the check finds it.
#include "print_job.h"

#include <cstdio>

namespace fehrest::tools {
namespace {

// A cursor moves over the job's bytes and yields one item per call, and the check drives it from
// the first byte until an item proves bad. Each successful read advances the cursor by at least
// one byte and starts where the last one stopped, so the loop ends and no byte is skipped. Bad
// commands come out as kinds of item, which leaves it to the caller whether they stop the reading.
constexpr char kEsc = '\x1B';
constexpr char kFormFeed = '\x0C';

bool TakesArgument(char code) {
    return code == kMasterSelect || code == kCharacterStyle || code == kColour;
}

bool IsKnown(char code) {
    return code == kLineSpacing || TakesArgument(code);
}

// The bound is tested before the second byte is read, so a CR that ends the job is no line end and
// becomes text.
bool IsLineEnd(std::string_view bytes, std::size_t i) {
    return bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
}

// Expects r.at on an ESC, and each way out moves it past what was consumed.
void ReadCommand(JobReader& r, JobItem& item) {
    const std::string_view bytes = r.bytes;
    if (r.at + 1 >= bytes.size()) {
        item.kind = JobItemKind::kTruncatedCommand;
        r.at = bytes.size();
        return;
    }
    item.code = bytes[r.at + 1];
    // The length of an unknown command cannot be told, so just ESC and its code are skipped; a
    // byte meant as its argument would start the next item.
    if (!IsKnown(item.code)) {
        item.kind = JobItemKind::kUnknownCommand;
        r.at += 2;
        return;
    }
    if (!TakesArgument(item.code)) {
        item.kind = JobItemKind::kCommand;
        r.at += 2;
        return;
    }
    if (r.at + 2 >= bytes.size()) {
        item.kind = JobItemKind::kTruncatedCommand;
        r.at = bytes.size();
        return;
    }
    // Unsigned, so that a byte above 7F cannot turn negative and pass for the -1 of no argument.
    // Both the digit '3' and the raw byte 3 give 3, while 'A' gives 65.
    const auto raw = static_cast<std::uint8_t>(bytes[r.at + 2]);
    item.kind = JobItemKind::kCommand;
    item.argument = raw >= '0' && raw <= '9' ? raw - '0' : raw;
    r.at += 3;
}

std::string Hex(char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<std::uint8_t>(c));
    return text;
}

JobDamage Damage(std::size_t offset, std::string what) {
    return {true, offset, std::move(what)};
}

}  // namespace

bool NextJobItem(JobReader& r, JobItem& item) {
    const std::string_view bytes = r.bytes;
    if (r.at >= bytes.size()) return false;
    // Clears the code, argument and text the caller's item still holds from the call before.
    item = JobItem{};
    item.offset = r.at;
    const char c = bytes[r.at];
    if (c == kEsc) {
        ReadCommand(r, item);
    } else if (IsLineEnd(bytes, r.at)) {
        item.kind = JobItemKind::kLineEnd;
        r.at += 2;
    } else if (c == kFormFeed) {
        item.kind = JobItemKind::kPageEnd;
        ++r.at;
    } else {
        // The first byte is already known to begin nothing else, so it is taken unseen and text is
        // never empty, even for a lone CR.
        std::size_t end = r.at + 1;
        while (end < bytes.size() && bytes[end] != kEsc && bytes[end] != kFormFeed &&
               !IsLineEnd(bytes, end))
            ++end;
        item.kind = JobItemKind::kText;
        item.text = bytes.substr(r.at, end - r.at);
        r.at = end;
    }
    return true;
}

JobDamage CheckPrintJob(std::string_view bytes) {
    if (bytes.empty()) return Damage(0, "the job is empty");
    JobReader reader{bytes};
    JobItem item;
    std::size_t pageEnd = 0;  // just past the last form feed
    while (NextJobItem(reader, item)) {
        switch (item.kind) {
            case JobItemKind::kText:
                for (std::size_t i = 0; i < item.text.size(); ++i)
                    if (item.text[i] == '\r' || item.text[i] == '\n')
                        return Damage(item.offset + i, item.text[i] == '\r'
                                                           ? "a carriage return without line feed"
                                                           : "a line feed without carriage return");
                break;
            case JobItemKind::kCommand:
                if ((item.code == kColour && item.argument >= kColourCount) ||
                    (item.code == kCharacterStyle && item.argument >= kStyleCount))
                    return Damage(item.offset, std::string("ESC ") + item.code +
                                                   " with an argument out of range");
                break;
            case JobItemKind::kUnknownCommand:
                return Damage(item.offset, "an unknown printer command ESC " + Hex(item.code));
            case JobItemKind::kTruncatedCommand:
                return Damage(item.offset, "a printer command cut off by the end of the job");
            case JobItemKind::kLineEnd:
                break;
            case JobItemKind::kPageEnd:
                pageEnd = reader.at;
                break;
        }
    }
    // With the three bytes A, FF, B the last page end is 2 but the size is 3, so the damage is put
    // at 3, where the job breaks off.
    if (pageEnd != bytes.size())
        return Damage(bytes.size(), "the job is cut off inside the page begun at byte " +
                                        std::to_string(pageEnd));
    return {};
}

}  // namespace fehrest::tools
