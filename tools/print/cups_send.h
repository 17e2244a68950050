// Submitting a print job to the default CUPS destination.
#pragma once

#include <string_view>

#include "pdf_pages.h"

namespace fehrest::tools {

// Sends the checked job; false, after a message on standard error, when it
// did not reach the scheduler.
bool SendJob(std::string_view job, const Paper& paper);

}  // namespace fehrest::tools
