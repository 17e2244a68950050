// Print jobs as the browser writes them: ESC/P commands, text in the Persian
// code page in visual order, lines ended by CR LF and pages by a form feed.
// The reader splits a job into those pieces and never reads past its bytes;
// the check names the first byte where a job stops being one the browser
// could have written whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace fehrest::tools {

enum class JobItemKind {
    kText,              // bytes between commands and line ends
    kCommand,           // a command this program knows, with its argument
    kUnknownCommand,    // ESC and a byte that names no command here
    kTruncatedCommand,  // ESC, or a command lacking its argument, at the end
    kLineEnd,           // CR LF
    kPageEnd,           // FF
};

struct JobItem {
    JobItemKind kind = JobItemKind::kText;
    std::size_t offset = 0;  // of the item's first byte in the job
    std::string_view text;   // kText
    char code = 0;           // the byte after ESC
    // The command's argument, an ASCII digit taken as its number, as ESC/P
    // does; -1 for a command that takes none.
    int argument = -1;
};

struct JobReader {
    std::string_view bytes;
    std::size_t at = 0;
};

// ESC 2: line spacing of 1/6 inch; ESC ! n: master select; ESC q n: character
// style; ESC r n: printing colour.
inline constexpr char kLineSpacing = '2';
inline constexpr char kMasterSelect = '!';
inline constexpr char kCharacterStyle = 'q';
inline constexpr char kColour = 'r';
inline constexpr int kColourCount = 7;  // black, magenta, cyan, violet, yellow, red, green
inline constexpr int kStyleCount = 4;   // off, outline, shadow, outline with shadow
// Master select bits that darken the type: emphasized and double-strike.
inline constexpr int kMasterBold = 0x08 | 0x10;

// The next item of the job; false when the job has no more.
bool NextJobItem(JobReader& reader, JobItem& item);

struct JobDamage {
    bool found = false;
    std::size_t offset = 0;
    std::string what;
};

// The first defect of a job: an empty job, an unknown command or one out of
// its range, a command cut off, a CR or LF not paired as a line end, or bytes
// after the last form feed (a job is cut short).
JobDamage CheckPrintJob(std::string_view bytes);

}  // namespace fehrest::tools
