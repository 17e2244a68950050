// The print settings the Print box changes: the printer type, where output
// goes, and the number of the last print-to-file job.
#pragma once

#include <cstdint>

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

}  // namespace fehrest
