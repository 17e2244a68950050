// The submission through libcups: the destination as cupsGetNamedDest finds
// the default (LPDEST, PRINTER, lpoptions, the scheduler's default), a job
// created, its one document streamed and closed, then the job's state asked.
#include "cups_send.h"

#include <cups/cups.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace fehrest::tools {
namespace {

// The default destination is looked up, its advertised state checked, the document chosen as raw
// bytes or a PDF, and then one job is created, filled, closed and asked after. The document is
// complete in memory before the job is created, so a failed rendering leaves nothing in the queue.
// Each step reports its own failure on standard error and returns false, and the callers pass that
// on after releasing what they hold.
constexpr const char* kJobTitle = "fehrest";
// What cupsd calls a queue made without a driver or a PPD.
constexpr const char* kRawMakeAndModel = "Local Raw Printer";

// Gives false so that a caller can report and return in one expression.
bool Fail(const std::string& why) {
    std::fprintf(stderr, "fehrest-print: %s\n", why.c_str());
    return false;
}

std::string LastCupsError() {
    const char* text = cupsLastErrorString();
    return text != nullptr ? text : "unknown error";
}

const char* OptionOf(const cups_dest_t* dest, const char* name) {
    return cupsGetOption(name, dest->num_options, dest->options);
}

// libcups would ask for a password on the terminal, which the browser holds
// in raw mode: a scheduler that wants one refuses the job instead.
const char* NoPassword(const char*, http_t*, const char*, const char*, void*) {
    return nullptr;
}

// The name is compared first because it needs no question to the scheduler; the format is asked
// about just when the name does not settle it.
bool IsRawQueue(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
    const char* make = OptionOf(dest, "printer-make-and-model");
    if (make != nullptr && std::strcmp(make, kRawMakeAndModel) == 0) return true;
    return !cupsCheckDestSupported(http, dest, info, "document-format", CUPS_FORMAT_PDF);
}

bool RenderToMemory(std::string_view job, const Paper& paper, std::string& pdf) {
    char* data = nullptr;
    std::size_t size = 0;
    std::FILE* memory = ::open_memstream(&data, &size);
    if (memory == nullptr) return Fail("no memory for the PDF");
    const RenderOutcome outcome = RenderJobPdf(job, paper, memory);
    // The stream sets data and size for good when it is closed, so the close must come before the
    // copy. The buffer belongs to the caller and is freed on success and failure alike.
    const bool closed = std::fclose(memory) == 0;
    if (outcome.ok && closed) pdf.assign(data, size);
    std::free(data);
    if (!outcome.ok) return Fail("cannot make the PDF: " + outcome.error);
    return closed || Fail("cannot make the PDF");
}

// The job's state just after it was accepted; 0 when the scheduler does not say.
int JobState(http_t* http, cups_dest_t* dest, int jobId) {
    const char* printer = OptionOf(dest, "printer-uri-supported");
    if (printer == nullptr) return 0;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, printer);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // cupsDoRequest frees the request itself, so the response alone is deleted below. Without a
    // response no attribute is found and the value stays 0.
    ipp_t* response = cupsDoRequest(http, request, "/");
    ipp_attribute_t* state = ippFindAttribute(response, "job-state", IPP_TAG_ENUM);
    const int value = state != nullptr ? ippGetInteger(state, 0) : 0;
    ippDelete(response);
    return value;
}

bool Submit(http_t* http, cups_dest_t* dest, cups_dinfo_t* info, const std::string& document,
            const char* format, int& jobId) {
    const std::string name = dest->name;
    // IPP success codes run from 0 to this one, so a job taken with ignored or conflicting
    // attributes still counts as accepted.
    if (cupsCreateDestJob(http, dest, info, &jobId, kJobTitle, 0, nullptr) >
        IPP_STATUS_OK_CONFLICTING)
        return Fail(name + " refused the job: " + LastCupsError());
    // The final 1 marks this as the job's last document. If the start fails, the || keeps the data
    // from being written.
    if (cupsStartDestDocument(http, dest, info, jobId, kJobTitle, format, 0, nullptr, 1) !=
            HTTP_STATUS_CONTINUE ||
        cupsWriteRequestData(http, document.data(), document.size()) != HTTP_STATUS_CONTINUE) {
        // The job already exists on the scheduler here, so it is cancelled rather than left
        // waiting for a document. The open request is finished first, since the cancel goes over
        // the same connection.
        cupsFinishDestDocument(http, dest, info);
        cupsCancelDestJob(http, dest, jobId);
        return Fail("the job did not reach " + name + ": " + LastCupsError());
    }
    if (cupsFinishDestDocument(http, dest, info) > IPP_STATUS_OK_CONFLICTING)
        return Fail(name + " refused the job: " + LastCupsError());
    // A state of 0, for unknown, passes as sent, as do pending, processing and completed.
    const int state = JobState(http, dest, jobId);
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
        return Fail("the job " + name + "-" + std::to_string(jobId) + " was " +
                    (state == IPP_JSTATE_CANCELED ? "cancelled" : "aborted"));
    return true;
}

// An option the destination does not carry stops nothing: the job goes on and the scheduler
// decides. The printer state comes as a decimal string, hence atoi, where "5" means stopped.
bool SendTo(cups_dest_t* dest, std::string_view job, const Paper& paper) {
    const std::string name = dest->name;
    const char* state = OptionOf(dest, "printer-state");
    if (state != nullptr && std::atoi(state) == IPP_PSTATE_STOPPED)
        return Fail("the printer " + name + " is stopped");
    const char* accepting = OptionOf(dest, "printer-is-accepting-jobs");
    if (accepting != nullptr && std::strcmp(accepting, "false") == 0)
        return Fail("the printer " + name + " is not accepting jobs");
    // The scheduler that named the destination, whether over a socket or the network.
    http_t* http = CUPS_HTTP_DEFAULT;
    cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
    bool sent = false;
    if (info == nullptr) {
        Fail("cannot ask " + name + " what it takes: " + LastCupsError());
    } else {
        const bool raw = IsRawQueue(http, dest, info);
        std::string document;
        int jobId = 0;
        if (raw) document.assign(job);
        // A raw job skips the rendering, and Submit runs just when there is a document to send.
        // The format passed must match the choice made above, or the queue would treat ESC/P bytes
        // as a PDF.
        if ((raw || RenderToMemory(job, paper, document)) &&
            Submit(http, dest, info, document, raw ? CUPS_FORMAT_RAW : CUPS_FORMAT_PDF, jobId)) {
            std::printf("request id is %s-%d (%s)\n", name.c_str(), jobId, raw ? "ESC/P" : "PDF");
            sent = true;
        }
        cupsFreeDestInfo(info);
    }
    return sent;
}

}  // namespace

bool SendJob(std::string_view job, const Paper& paper) {
    // Set before the first call that may reach the scheduler, so that no lookup can prompt either.
    cupsSetPasswordCB2(NoPassword, nullptr);
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (dest == nullptr) return Fail("no default printer: " + LastCupsError());
    const bool sent = SendTo(dest, job, paper);
    // The destination is released after SendTo has returned, as its options and name are read
    // throughout the submission.
    cupsFreeDests(1, dest);
    return sent;
}

}  // namespace fehrest::tools
