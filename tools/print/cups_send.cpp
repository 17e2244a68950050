// Submitting a print job to the default CUPS destination.
#include "cups_send.h"

#include <cstdio>

namespace fehrest::tools {

bool SendJob(std::string_view, const Paper&) {
    std::fprintf(stderr, "fehrest-print: --send is not ready\n");
    return false;
}

}  // namespace fehrest::tools
