// Where a print job's bytes go: the system's print spooler, through
// fehrest-print --send with the job on its standard input (the ESC/P bytes
// for a raw queue, the job set as a PDF for any other), or a file. Bytes
// gather until a flush sends them on, so the spooler and the file receive the
// job line by line.
#pragma once

#include <string>

#include "platform/child_process.h"
#include "platform/file_io.h"
#include "text/pstring.h"

namespace fehrest {

struct PrintOutput {
    bool toSpooler = false;
    File file;            // a file job
    PipedChild spooler;   // a spooler job: fehrest-print, reading the job on its standard input
    std::string pending;  // written since the last flush
    std::string name;     // where a failure is reported at

    PrintOutput() = default;
    PrintOutput(const PrintOutput&) = delete;
    PrintOutput& operator=(const PrintOutput&) = delete;
    // A job abandoned by a fatal error is withdrawn from the spooler, so that
    // no half job reaches the printer.
    ~PrintOutput();
};

// fehrest-print beside this program when it is there, else the bare name,
// which the start of the child looks up on PATH.
std::string PrinterProgramPath();

// The printer: starts the program at path with "--send". The program missing
// or not starting is fatal 160 (the printer is not ready).
void OpenPrinterOutput(PrintOutput& out, const std::string& path);
// A file, created or emptied, through the file layer.
void OpenFileOutput(PrintOutput& out, const std::string& path);

void WriteOutput(PrintOutput& out, const Str& bytes);
void WriteOutputByte(PrintOutput& out, std::uint8_t byte);
// A failed write is fatal: 160 for the spooler, the file layer's code for a file.
void FlushOutput(PrintOutput& out);
// Flushes and closes; for the spooler waits for fehrest-print, whose failure
// (no default destination, a stopped queue, a refused job, the scheduler
// down) is fatal 160.
void CloseOutput(PrintOutput& out);

}  // namespace fehrest
