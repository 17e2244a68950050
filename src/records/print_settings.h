// The print settings the Print box changes: the printer type, where output
// goes, and the number of the last print-to-file job.
#pragma once

#include <cstdint>

#include "text/pstring.h"

namespace fehrest {

struct PrintSettings {
    PStr<20> printerType = "(B/W)  ";   // or "(COLOR)"
    PStr<20> outputDevice = "PRINTER";  // or "FILE   "
    std::int32_t printFileCounter = 0;  // the number of the last print-to-file job
};

}  // namespace fehrest
