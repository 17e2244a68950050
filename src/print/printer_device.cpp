// The two targets of a print job. The printer is the spooler's default
// destination reached through "lp -o raw": the command line is fixed, nothing
// from the data or the keyboard reaches it, and lp's own output is discarded so
// that it never lands on the screen. Any failure to hand the job over is the
// printer not being ready, fatal 160.
#include "print/printer_device.h"

#include "platform/child_process.h"
#include "platform/fatal.h"

namespace fehrest {
namespace {

constexpr char kPrinterName[] = "PRN";

[[noreturn]] void PrinterNotReady(PrintOutput& out, const std::string& why) {
    Fatal(kDeviceWriteFault, out.name + " (" + why + ")");
}

}  // namespace

PrintOutput::~PrintOutput() {
    StopChild(spooler);
}

void OpenPrinterOutput(PrintOutput& out) {
    out.toSpooler = true;
    out.name = kPrinterName;
    char lp[] = "lp", option[] = "-o", raw[] = "raw";
    char* argv[] = {lp, option, raw, nullptr};
    switch (StartPipedChild(out.spooler, argv)) {
        case ChildStart::kStarted:
            return;
        case ChildStart::kNoPipe:
            PrinterNotReady(out, "no pipe for lp");
        case ChildStart::kCannotStart:
            PrinterNotReady(out, "lp cannot start");
    }
}

void OpenFileOutput(PrintOutput& out, const std::string& path) {
    out.toSpooler = false;
    out.name = path;
    OpenFile(out.file, path, OpenMode::kCreate);
}

void WriteOutput(PrintOutput& out, const Str& bytes) {
    out.pending.append(bytes.view());
}

void WriteOutputByte(PrintOutput& out, std::uint8_t byte) {
    out.pending.push_back(static_cast<char>(byte));
}

void FlushOutput(PrintOutput& out) {
    if (out.pending.empty()) return;
    if (out.toSpooler) {
        // lp may end before it has read the job (no default destination).
        if (!WriteToChild(out.spooler, out.pending.data(), out.pending.size()))
            PrinterNotReady(out, "lp stopped reading");
    } else {
        WriteBlock(out.file, out.pending.data(), out.pending.size());
    }
    out.pending.clear();
}

void CloseOutput(PrintOutput& out) {
    FlushOutput(out);
    if (!out.toSpooler) {
        CloseFile(out.file);
        return;
    }
    CloseChildInput(out.spooler);
    if (!WaitForChild(out.spooler)) PrinterNotReady(out, "lp failed");
}

}  // namespace fehrest
