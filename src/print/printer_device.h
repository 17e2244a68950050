// Where a print job's bytes go: the system's print spooler, through
// fehrest-print --send with the job on its standard input (the ESC/P bytes
// for a raw queue, the job set as a PDF for any other), or a file. Bytes
// gather until a flush sends them on, so the spooler and the file receive the
// job line by line.
#pragma once

#include <functional>
#include <string>

#include "platform/child_process.h"
#include "platform/file_io.h"
#include "text/pstring.h"

namespace fehrest {

// A spooler that takes nothing for this long is a printer not ready.
inline constexpr int kSpoolerStallSeconds = 30;

struct PrintOutput {
    bool toSpooler = false;
    File file;               // a file job
    std::string unplaced;    // its name until it is whole and placed
    ChildProcess spooler;    // a spooler job
    bool abandoned = false;  // given up while the spooler waited: nothing more goes out
    std::string pending;     // written since the last flush
    std::string name;        // where a failure is reported at
    // Asked now and then while the spooler takes nothing or has not ended;
    // false gives the job up. None: wait.
    std::function<bool()> keepWaiting;

    PrintOutput() = default;
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;
    // A job abandoned by a fatal error is withdrawn from the spooler, so that
    // no half job reaches the printer; an unfinished file job is removed.
    ~PrintOutput();
};

// fehrest-print beside this program when it is there, else the bare name,
// which is looked up in the absolute entries of PATH.
std::string PrinterProgramPath();

// The printer: starts the program at path (a bare name looked up in the
// absolute entries of PATH) with "--send". The program missing or not
// starting is fatal 160 (the printer is not ready).
void OpenPrinterOutput(PrintOutput& out, const std::string& path);
// A file of a fresh name in the directory, through the file layer; the job
// gets its own name once it is whole (PlaceFileOutput). A job that a fatal
// error or a signal ends leaves no file.
void OpenFileOutput(PrintOutput& out, const std::string& directory);
// Gives the closed file job the name, unless something has it already (false).
bool PlaceFileOutput(PrintOutput& out, const std::string& name);

void WriteOutput(PrintOutput& out, const Str& bytes);
void WriteOutputByte(PrintOutput& out, std::uint8_t byte);
// A failed write is fatal: 160 for the spooler (also one that takes nothing
// for kSpoolerStallSeconds), the file layer's code for a file. When
// keepWaiting gives the job up, the spooler is killed before its input ends,
// so that nothing of the job is printed, and the output is abandoned.
void FlushOutput(PrintOutput& out);
// Flushes and closes; for the spooler waits for fehrest-print, whose failure
// (no default destination, a stopped queue, a refused job, the scheduler
// down) is fatal 160, as is a wait of kSpoolerStallSeconds.
void CloseOutput(PrintOutput& out);

}  // namespace fehrest
