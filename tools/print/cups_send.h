// Submitting a print job to the default CUPS destination: a raw queue (one
// without a driver, or one that does not take PDF) gets the job's own ESC/P
// bytes, any other queue the job as a PDF. Done only once the scheduler has
// taken the whole document and the job has not been stopped.
#pragma once

#include <string_view>

#include "pdf_pages.h"

namespace fehrest::tools {

// Sends a checked job; false, after a message on standard error, when there
// is no destination, the queue is stopped or not accepting, the scheduler
// refuses the job or aborts it at once.
bool SendJob(std::string_view job, const Paper& paper);

}  // namespace fehrest::tools
