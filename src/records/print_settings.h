// The print settings the Print box changes: the printer type, where output
// goes, and the number of the last print-to-file job.
#pragma once

#include <cstdint>
#include <string>

#include "text/pstring.h"

namespace fehrest {

// The settings' values, as the Print box's items send them.
inline constexpr char kBlackAndWhitePrinter[] = "(B/W)  ";
inline constexpr char kColourPrinter[] = "(COLOR)";
inline constexpr char kToPrinter[] = "PRINTER";
inline constexpr char kToFile[] = "FILE   ";

// Every run starts from these.
struct PrintSettings {
    PStr<20> printerType = kBlackAndWhitePrinter;  // or kColourPrinter
    PStr<20> outputDevice = kToPrinter;            // or kToFile
    std::int32_t printFileCounter = 0;             // the number of the last print-to-file job
};

// The program that takes printer jobs ("fehrest-print --send"): when no path
// is given, the one beside this program, else the one on PATH. A test gives
// the path of a stand-in.
struct PrinterProgram {
    std::string path;
};

}  // namespace fehrest
