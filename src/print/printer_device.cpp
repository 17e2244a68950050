// The two targets of a print job. The printer is the spooler's default
// destination reached through "fehrest-print --send": the command line is
// fixed, nothing from the data or the keyboard reaches it, and the child's own
// output is discarded so that it never lands on the screen. Any failure to
// hand the job over is the printer not being ready, fatal 160.
#include "print/printer_device.h"

#include "platform/child_process.h"
#include "platform/fatal.h"
#include "platform/program_beside.h"

namespace fehrest {
namespace {

constexpr char kPrinterName[] = "PRN";
constexpr char kPrinterProgram[] = "fehrest-print";

[[noreturn]] void PrinterNotReady(PrintOutput& out, const std::string& why) {
    Fatal(kDeviceWriteFault, out.name + " (" + why + ")");
}

}  // namespace

PrintOutput::~PrintOutput() {
    StopChild(spooler);
}

std::string PrinterProgramPath() {
    const std::string beside = ProgramBesideThisOne(kPrinterProgram);
    return beside.empty() ? kPrinterProgram : beside;
}

void OpenPrinterOutput(PrintOutput& out, const std::string& path) {
    out.toSpooler = true;
    out.name = kPrinterName;
    std::string program = path;
    char send[] = "--send";
    char* argv[] = {program.data(), send, nullptr};
    switch (StartPipedChild(out.spooler, argv)) {
        case ChildStart::kStarted:
            return;
        case ChildStart::kNoPipe:
            PrinterNotReady(out, "no pipe for fehrest-print");
        case ChildStart::kCannotStart:
            PrinterNotReady(out, "fehrest-print cannot start");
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
        // The child may end before it has read the job.
        if (!WriteToChild(out.spooler, out.pending.data(), out.pending.size()))
            PrinterNotReady(out, "fehrest-print stopped reading");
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
    if (!WaitForChild(out.spooler)) PrinterNotReady(out, "fehrest-print failed");
}

}  // namespace fehrest
