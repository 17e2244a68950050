// The two targets of a print job. The printer is the spooler's default
// destination reached through "fehrest-print --send": the command line is
// fixed, nothing from the data or the keyboard reaches it, and the child's own
// output is discarded so that it never lands on the screen. Any failure to
// hand the job over is the printer not being ready, fatal 160. The job goes
// to the child a moment at a time, so one that stops reading leaves the
// keyboard to the user.
#include "printer_device.h"

#include <chrono>
#include <string_view>

#include "platform/fatal.h"
#include "platform/program_beside.h"
#include "platform/run_leftovers.h"

namespace fehrest {
namespace {

constexpr char kPrinterName[] = "PRN";
constexpr char kPrinterProgram[] = "fehrest-print";
// How long one wait for the spooler lasts before the keyboard is looked at.
constexpr int kLookAgainMs = 50;

using Clock = std::chrono::steady_clock;

[[noreturn]] void PrinterNotReady(PrintOutput& out, const std::string& why) {
    EndChild(out.spooler);
    Fatal(kDeviceWriteFault, out.name + " (" + why + ")");
}

void Abandon(PrintOutput& out) {
    EndChild(out.spooler);
    out.abandoned = true;
    out.pending.clear();
}

// One wait that came to nothing: fatal once the spooler has taken nothing
// for the stall limit; false when the user gives the job up.
bool StillWaiting(PrintOutput& out, Clock::time_point idleSince, const char* what) {
    if (Clock::now() - idleSince >= std::chrono::seconds(kSpoolerStallSeconds))
        PrinterNotReady(out, std::string(kPrinterProgram) + " " + what + " for " +
                                 std::to_string(kSpoolerStallSeconds) + " s");
    if (out.keepWaiting && !out.keepWaiting()) {
        Abandon(out);
        return false;
    }
    return true;
}

void WriteAllToSpooler(PrintOutput& out) {
    std::string_view left = out.pending;
    Clock::time_point idleSince = Clock::now();
    while (!left.empty()) {
        const std::size_t before = left.size();
        const ChildStep step = WriteToChild(out.spooler, left, kLookAgainMs);
        if (step == ChildStep::kFailed) PrinterNotReady(out, "fehrest-print stopped reading");
        if (left.size() != before) idleSince = Clock::now();
        if (step == ChildStep::kWaiting && !StillWaiting(out, idleSince, "took nothing")) return;
    }
}

}  // namespace

PrintOutput::~PrintOutput() {
    EndChild(spooler);
    if (!unplaced.empty()) {
        DiscardFile(file, unplaced);
        ClearFileToRemove();
    }
}

std::string PrinterProgramPath() {
    const std::string beside = ProgramBesideThisOne(kPrinterProgram);
    return beside.empty() ? kPrinterProgram : beside;
}

void OpenPrinterOutput(PrintOutput& out, const std::string& path) {
    out.toSpooler = true;
    out.name = kPrinterName;
    const std::string program = path.find('/') == std::string::npos ? FindOnPath(path) : path;
    if (program.empty()) PrinterNotReady(out, path + " is not on PATH");
    if (!StartChild(out.spooler, program, {program, "--send"}))
        PrinterNotReady(out, kPrinterProgram + std::string(" cannot start"));
}

void OpenFileOutput(PrintOutput& out, const std::string& directory) {
    out.toSpooler = false;
    out.unplaced = CreateUniqueFile(out.file, directory + "/.print-");
    out.name = out.unplaced;
    SetFileToRemove(out.unplaced);
}

bool PlaceFileOutput(PrintOutput& out, const std::string& name) {
    out.name = name;
    if (!RenameToNewName(out.unplaced, name)) return false;
    out.unplaced.clear();
    ClearFileToRemove();
    return true;
}

void WriteOutput(PrintOutput& out, const Str& bytes) {
    if (!out.abandoned) out.pending.append(bytes.view());
}

void WriteOutputByte(PrintOutput& out, std::uint8_t byte) {
    if (!out.abandoned) out.pending.push_back(static_cast<char>(byte));
}

void FlushOutput(PrintOutput& out) {
    if (out.pending.empty()) return;
    if (out.toSpooler)
        WriteAllToSpooler(out);
    else
        WriteBlock(out.file, out.pending.data(), out.pending.size());
    out.pending.clear();
}

void CloseOutput(PrintOutput& out) {
    FlushOutput(out);
    if (!out.toSpooler) {
        CloseFile(out.file);
        return;
    }
    if (out.abandoned) return;
    const Clock::time_point since = Clock::now();
    for (;;) {
        const ChildStep step = FinishChild(out.spooler, kLookAgainMs);
        if (step == ChildStep::kWritten) return;
        if (step == ChildStep::kFailed) PrinterNotReady(out, "fehrest-print failed");
        if (!StillWaiting(out, since, "did not end")) return;
    }
}

}  // namespace fehrest
