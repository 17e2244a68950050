// The print job: a set-up line, pages of a four-line header and one framed line
// per visible entry, a continuation footer where a page closes and the end
// footer. Colour selections go only to the colour printer. Esc after any line
// asks whether to cancel. A file job never overwrites an earlier print.
#include "print/print_window.h"

#include <algorithm>
#include <cstdint>

#include "browser/index_store.h"
#include "browser/level_filter.h"
#include "console/console.h"
#include "console/keyboard.h"
#include "console/message_line.h"
#include "persian/text_order.h"
#include "platform/fatal.h"
#include "print/printer_device.h"
#include "records/program.h"
#include "text/string_utils.h"

namespace fehrest {
namespace {

constexpr std::uint8_t kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0, kBottomRight = 0xD9,
                       kTeeLeft = 0xC3, kTeeRight = 0xB4, kVertical = 0xB3, kHorizontal = 0xC4,
                       kFormFeed = 0x0C;

// Texts of the page, code page bytes in visual order.
const Str kPageLabel = Bytes({0x20, 0xF9, 0x9F, 0xEA, 0xAC, 0x20, 0x29, 0x20});
const Str kPartLabel = Bytes({0x3A, 0x8F, 0xA5, 0x9B, 0x20});
const Str kSubLabel = Bytes({0x3A, 0xFC, 0xE4, 0xA4, 0xEA, 0x20});
const Str kMainLabel = Bytes({0x3A, 0xFC, 0xF3, 0xAC, 0x90, 0x20, 0xF6, 0xFE, 0xF8, 0x91, 0xF7,
                              0xE4, 0x20, 0xA2, 0x90, 0xA2, 0xE3, 0x97, 0x20, 0x29, 0x20});
const Str kSearchLabel =
    Bytes({0x20, 0x3A, 0x20, 0xFD, 0xF8, 0x9B, 0x97, 0xA8, 0x9B, 0x20, 0x29, 0x20});
const Str kContinuedText =
    Bytes({0xC4, 0xC4, 0x20, 0x2E, 0x2E, 0x2E, 0xA2, 0xE3, 0x93, 0x20, 0xF9, 0x9F, 0xEA,
           0xAC, 0x20, 0xA4, 0xA2, 0x20, 0xF9, 0xF5, 0x90, 0xA2, 0x90, 0x20, 0xC4, 0xC4});
const Str kEndText = Bytes(
    {0xC4, 0xC4, 0x20, 0xF6, 0x91, 0x8B, 0x8B, 0xFE, 0x91, 0x8B, 0x8B, 0x95, 0x20, 0xC4, 0xC4});
const Str kOpening = " ( ";

const Str kSetUp = Bytes({0x1B, 0x32, 0x1B, 0x21, 0x01});  // 1/6 inch lines, 12 cpi
const Str kStyleOn = Bytes({0x1B, 0x71, 0x03});            // outline with shadow
const Str kStyleOff = Bytes({0x1B, 0x71, 0x00});
const Str kLineEnd = Bytes({0x0D, 0x0A});

struct PrintJob {
    PrintOutput out;
    Str colour0, colour3, colour6;  // black, violet, green; empty in black and white
    std::int16_t pageNumber = 0;
    std::int16_t lineCount = 0;
    bool printing = true;
    // Whether the screen changed since the terminal was last brought up to
    // date: a poll that finds no key shows it then, and no other poll does.
    bool screenChanged = true;
};

// The phrase as the window header shows it: a "/" phrase keeps its order.
Str ShownPhrase(const Str& phrase) {
    if (!phrase.empty() && phrase[0] == '/') {
        Str rest(phrase.data() + 1, phrase.size() - 1);
        return rest + Str("/");
    }
    return ReverseText(phrase);
}

void WriteBorderedLine(PrintJob& job, std::uint8_t left, const Str& colour, const Str& content,
                       std::uint8_t right) {
    WriteOutput(job.out, job.colour0);
    WriteOutputByte(job.out, left);
    WriteOutput(job.out, colour);
    WriteOutput(job.out, content);
    WriteOutput(job.out, job.colour0);
    WriteOutputByte(job.out, right);
    WriteOutput(job.out, kLineEnd);
}

// A rule across the page between two corner or tee characters.
void WriteRuleLine(PrintJob& job, std::uint8_t left, std::uint8_t right) {
    WriteOutput(job.out, job.colour0);
    WriteOutputByte(job.out, left);
    WriteOutput(job.out, Replicate(Bytes({kHorizontal}), kPageWidth));
    WriteOutputByte(job.out, right);
    WriteOutput(job.out, kLineEnd);
}

Str TitleLine(const Program& p) {
    const int pad = std::max(0, (kPageWidth - p.appTitle.size()) / 2);
    const Str spaces = Replicate(" ", static_cast<std::uint8_t>(pad));
    const Str title = spaces + kStyleOn + p.appTitle + Str(" ") + kStyleOff + spaces;
    return RightJustify(title, kPageWidth + 6);
}

Str InformationLine(const Program& p, const PrintJob& job) {
    const ResultHeader& h = p.browser.slots[p.browser.currentSlot].header;
    const Str a = kOpening + PersianNumber(job.pageNumber) + kPageLabel;
    const Str c = kOpening + ShownPhrase(h.phrase) + kSearchLabel;
    const Str b = kOpening + PersianNumber(h.partHits) + kPartLabel + PersianNumber(h.subHits) +
                  kSubLabel + PersianNumber(h.mainHits) + kMainLabel + RightJustify(c, 35);
    return RightJustify(a, 15) + RightJustify(b, kPageWidth - 15);
}

void PrintPageHeader(Program& p, PrintJob& job) {
    ++job.pageNumber;
    WriteRuleLine(job, kTopLeft, kTopRight);
    WriteBorderedLine(job, kVertical, job.colour3, TitleLine(p), kVertical);
    job.lineCount = 4;
    WriteBorderedLine(job, kVertical, job.colour3, InformationLine(p, job), kVertical);
    WriteRuleLine(job, kTeeLeft, kTeeRight);
    FlushOutput(job.out);
}

// The bottom edge of a page with a text in it, ending in a form feed.
void PrintFooter(PrintJob& job, const Str& text) {
    WriteOutput(job.out, job.colour0);
    WriteOutputByte(job.out, kBottomLeft);
    WriteOutput(job.out, PadText(text, 1, kPageWidth, Bytes({kHorizontal})));
    WriteOutputByte(job.out, kBottomRight);
    WriteOutputByte(job.out, kFormFeed);
}

void PrintEntry(Program& p, PrintJob& job) {
    const IndexEntry& e = p.browser.currentEntry;
    const Str& colour = (e.subNo != 0 && e.partNo != 0) ? job.colour6 : job.colour0;
    WriteBorderedLine(job, kVertical, colour, RightJustify(e.title, kPageWidth), kVertical);
    FlushOutput(job.out);
}

// Esc asks the cancel question on a saved screen; any other key is dropped.
// True when the answer gives the job up. The screen is shown again once the
// question's screen has gone.
bool CancelAsked(Program& p, bool& screenChanged) {
    if (!KeyPressed(p.console)) {
        if (screenChanged) p.console.backend->Show(ViewOf(p.console));
        screenChanged = false;
        return false;
    }
    GetKey(p.console, p.keyboard);
    if (p.keyboard.KeyExtended || p.keyboard.KeyCode != kKeyEscape) return false;
    const bool cancel = AskToCancel(p.console, p.keyboard, p.colours);
    screenChanged = true;  // the question's screen went
    return cancel;
}

void CheckCancel(Program& p, PrintJob& job) {
    if (CancelAsked(p, job.screenChanged)) job.printing = false;
}

void OpenTarget(Program& p, PrintJob& job) {
    if (p.print.outputDevice == Str(kToPrinter)) {
        OpenPrinterOutput(job.out, p.printer.path.empty() ? PrinterProgramPath() : p.printer.path);
        return;
    }
    // The TEMP directory is expected to exist; without it the path is not found.
    if (!FileExists(kPrintDirectory))
        Fatal(kPathNotFound, PrintFileName(p.print.printFileCounter + 1));
    OpenFileOutput(job.out, kPrintDirectory);
}

// A whole job takes the first TEMP/OUTPUT.N after the last one this run wrote
// that nothing has yet: a print of an earlier run is never overwritten, nor
// what anyone else put there, and a job cut short never has such a name.
void NameFileOutput(Program& p, PrintJob& job) {
    if (job.out.toSpooler) return;
    do ++p.print.printFileCounter;
    while (!PlaceFileOutput(job.out, PrintFileName(p.print.printFileCounter)));
}

}  // namespace

std::string PrintFileName(int n) {
    return std::string(kPrintDirectory) + "/OUTPUT." + std::to_string(n);
}

void PrintCurrentWindow(Program& p) {
    PrintJob job;
    // A spooler that keeps the job waiting leaves the keyboard to the user:
    // Esc and the answer "f" give the job up before any of it is printed.
    job.out.keepWaiting = [&p, &job] { return !CancelAsked(p, job.screenChanged); };
    OpenTarget(p, job);
    if (p.print.printerType == Str(kColourPrinter)) {
        job.colour0 = Bytes({0x1B, 0x72, 0x30});
        job.colour3 = Bytes({0x1B, 0x72, 0x33});
        job.colour6 = Bytes({0x1B, 0x72, 0x36});
    }
    WriteOutput(job.out, kSetUp + kLineEnd);
    PrintPageHeader(p, job);

    const int slot = p.browser.currentSlot;
    SeekEntry(p, slot, 0);
    job.printing = true;
    while (!AtEnd(p, slot) && job.printing && !job.out.abandoned) {
        ReadEntry(p, slot);
        if (!IsVisible(p)) continue;
        if (++job.lineCount > kPageLength) {
            PrintFooter(job, kContinuedText);
            PrintPageHeader(p, job);
        }
        PrintEntry(p, job);
        CheckCancel(p, job);
    }
    PrintFooter(job, kEndText);
    CloseOutput(job.out);
    NameFileOutput(p, job);
}

}  // namespace fehrest
