/*
 * Asks the CUPS scheduler about a printer and takes one PDF through it: create the job, stream the
 * file into it, then poll until the job ends or its time is up. Printer and job states are read
 * from the scheduler at each use and not kept; the object itself holds just the printer's name.
 * Failures travel back as text for the operator, with the reasons and message CUPS gives. Once a
 * job exists, print does not return a failure without trying to cancel it, unless the job has
 * already ended.
 */
#include "print_relay/cups_job.h"

#include <cups/cups.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>

namespace korvi::relay {

namespace {

using Clock = std::chrono::steady_clock;

// Owns the destination that lookUp fetched and frees it once; lookUp passes it on by unique_ptr,
// so the struct is not copied. A null dest means the printer was not found.
struct Dest {
    cups_dest_t* dest = nullptr;
    ~Dest() {
        if (dest) cupsFreeDests(1, dest);
    }
    // A missing attribute and a missing printer both read as an empty string, so callers that must
    // tell them apart test dest first.
    std::string option(const char* name) const {
        const char* v = dest ? cupsGetOption(name, dest->num_options, dest->options) : nullptr;
        return v ? v : "";
    }
};

// Asks the scheduler afresh: the printer's state changes while a job runs.
std::unique_ptr<Dest> lookUp(const std::string& printer) {
    auto d = std::make_unique<Dest>();
    // An empty name is not looked up at all and so counts as an unknown printer.
    if (!printer.empty()) d->dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    return d;
}

// "the job was aborted" with reasons "a, b" and message "m" becomes "the job was aborted (a, b):
// m". The keyword "none" stands for no reason and is dropped.
std::string withDetail(std::string text, const std::string& reasons, const std::string& message) {
    if (!reasons.empty() && reasons != "none") text += " (" + reasons + ")";
    if (!message.empty()) text += ": " + message;
    return text;
}

std::string stoppedPrinter(const std::string& printer, const Dest& d) {
    return withDetail("printer \"" + printer + "\" is stopped", d.option("printer-state-reasons"),
                      d.option("printer-state-message"));
}

struct JobState {
    int state = 0;  // ipp_jstate_t; 0 when the scheduler did not answer
    std::string reasons;
    std::string message;
};

JobState jobState(int jobId) {
    JobState out;
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    char uri[HTTP_MAX_URI];
    std::snprintf(uri, sizeof uri, "ipp://localhost/jobs/%d", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    static const char* const wanted[] = {"job-state", "job-state-reasons", "job-printer-state-message"};
    // The count 3 must match the length of `wanted`.
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr, wanted);
    // cupsDoRequest frees the request, so the response is all that is left to delete here.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    // State 0 falls to the default case in print, which keeps polling: one unanswered query does
    // not end the wait.
    if (!response) return out;
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state", IPP_TAG_ENUM)) out.state = ippGetInteger(a, 0);
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-state-reasons", IPP_TAG_KEYWORD)) {
        for (int i = 0; i < ippGetCount(a); ++i) {
            if (i > 0) out.reasons += ", ";
            out.reasons += ippGetString(a, i, nullptr);
        }
    }
    if (ipp_attribute_t* a = ippFindAttribute(response, "job-printer-state-message", IPP_TAG_TEXT))
        out.message = ippGetString(a, 0, nullptr);
    ippDelete(response);
    return out;
}

// State 0 gives "unknown", so a scheduler that stays silent until the deadline yields "the job is
// still unknown after 60 s".
const char* stateWord(int state) {
    switch (state) {
        case IPP_JSTATE_PENDING: return "pending";
        case IPP_JSTATE_HELD: return "held";
        case IPP_JSTATE_PROCESSING: return "processing";
        case IPP_JSTATE_STOPPED: return "stopped";
        case IPP_JSTATE_CANCELED: return "cancelled";
        case IPP_JSTATE_ABORTED: return "aborted";
        case IPP_JSTATE_COMPLETED: return "completed";
        default: return "unknown";
    }
}

std::string lastError() { return cupsLastErrorString() ? cupsLastErrorString() : "unknown error"; }

std::string baseName(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// CUPS's custom size in points, so the filters neither scale the page nor put it on other paper.
std::string mediaOf(PageSize page) {
    // CUPS reads a custom size without a unit as points; a page of 226.77 by 841.89 points becomes
    // "Custom.227x842".
    char media[64];
    std::snprintf(media, sizeof media, "Custom.%ldx%ld", std::lround(page.widthPt), std::lround(page.heightPt));
    return media;
}

// Expects a job already created and does not cancel it on failure: it fills *error and leaves the
// cancelling to print.
bool sendFile(const std::string& printer, int jobId, const std::string& path, const std::string& title,
              std::string* error) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file) {
        *error = "cannot read the PDF file " + path;
        return false;
    }
    // The final 1 marks this as the job's last document; without it the scheduler would go on
    // expecting more.
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, printer.c_str(), jobId, title.c_str(), CUPS_FORMAT_PDF, 1) !=
        HTTP_STATUS_CONTINUE) {
        *error = "the printer did not take the document: " + lastError();
        return false;
    }
    // Streamed in small pieces: memory does not grow with the document.
    char buffer[64 * 1024];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, buffer, n) != HTTP_STATUS_CONTINUE) {
            cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str());
            *error = "sending the document failed: " + lastError();
            return false;
        }
    }
    // The scheduler's verdict on the document comes with this call, so having written every byte
    // is not yet success.
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, printer.c_str()) != IPP_STATUS_OK) {
        *error = "the printer did not take the document: " + lastError();
        return false;
    }
    return true;
}

// The suffix is added only when CUPS confirms the cancel, so the operator is not told of one that
// did not happen. The final 0 cancels the job without purging it.
JobOutcome cancelled(const std::string& printer, int jobId, std::string reason) {
    if (cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), jobId, 0) == IPP_STATUS_OK)
        reason += "; the job was cancelled";
    return {false, reason};
}

}  // namespace

CupsJob::CupsJob(std::string printer) : _printer(std::move(printer)) {}

bool CupsJob::printerExists() const { return lookUp(_printer)->dest != nullptr; }

std::optional<std::string> CupsJob::unreachable() const {
    // A printer lookup reports a scheduler it cannot reach as an unknown printer: ask the scheduler itself.
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 5000, nullptr);
    if (http) {
        httpClose(http);
        return std::nullopt;
    }
    return std::string("cannot reach the print system (CUPS) at ") + cupsServer();
}

std::optional<std::string> CupsJob::refusal() const {
    const auto d = lookUp(_printer);
    if (!d->dest) return "no printer named \"" + _printer + "\"";
    // Option values are text, so the enum is compared as its decimal digits. Stopped is tested
    // before not accepting: a printer that is both is reported as stopped.
    if (d->option("printer-state") == std::to_string(IPP_PSTATE_STOPPED)) return stoppedPrinter(_printer, *d);
    // Only an explicit "false" refuses; a printer that does not report the attribute counts as
    // accepting.
    if (d->option("printer-is-accepting-jobs") == "false")
        return withDetail("printer \"" + _printer + "\" is not accepting jobs", d->option("printer-state-reasons"),
                          d->option("printer-state-message"));
    return std::nullopt;
}

JobOutcome CupsJob::print(const std::string& path, PageSize page, int timeoutSeconds) {
    const std::string title = baseName(path);
    cups_option_t* options = nullptr;
    int count = 0;
    // cupsAddOption may move the array and returns the new count, so both are carried from call to
    // call.
    count = cupsAddOption("media", mediaOf(page).c_str(), count, &options);
    count = cupsAddOption("print-scaling", "none", count, &options);
    const int jobId = cupsCreateJob(CUPS_HTTP_DEFAULT, _printer.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    if (jobId <= 0) return {false, "the printer refused the job: " + lastError()};

    std::string error;
    // The job is on the queue from its creation, even with no document in it, so a failed upload
    // has to be cancelled.
    if (!sendFile(_printer, jobId, path, title, &error)) return cancelled(_printer, jobId, error);

    // The clock starts after the upload, so sending a large file does not use up the timeout. A
    // steady clock is not moved by changes of the system time.
    const auto deadline = Clock::now() + std::chrono::seconds(timeoutSeconds);
    JobState last;
    for (;;) {
        last = jobState(jobId);
        switch (last.state) {
            case IPP_JSTATE_COMPLETED: return {true, {}};
            case IPP_JSTATE_CANCELED:
            case IPP_JSTATE_ABORTED:
                return {false, withDetail(std::string("the job was ") + stateWord(last.state), last.reasons, last.message)};
            // A stopped job has not ended and could be resumed later, so it is cancelled; the
            // cancelled and aborted states above are final and need no such step.
            case IPP_JSTATE_STOPPED:
                return cancelled(_printer, jobId, withDetail("the job was stopped", last.reasons, last.message));
            default: break;
        }
        // A printer that stops while our job waits (a failed connection stops the queue) will not
        // print it until someone starts it again.
        const auto d = lookUp(_printer);
        if (d->dest && d->option("printer-state") == std::to_string(IPP_PSTATE_STOPPED))
            return cancelled(_printer, jobId, stoppedPrinter(_printer, *d));
        // Tested after the state was read, so a job that completed by the last poll counts as
        // printed, and even a timeout of 0 polls once.
        if (Clock::now() >= deadline) {
            return cancelled(_printer, jobId,
                             withDetail("the job is still " + std::string(stateWord(last.state)) + " after " +
                                            std::to_string(timeoutSeconds) + " s",
                                        last.reasons, last.message));
        }
        // At this pace a 60 s timeout allows at most about 400 polls.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
}

int jobTimeoutSeconds() {
    const char* text = std::getenv("KORVI_PRINT_TIMEOUT_SECONDS");
    if (!text || !*text) return 60;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    // The whole text must be a number: "90" gives 90, while "90s", "0" and "3601" give 60. A
    // number too large for long is clamped by strtol and fails the range test.
    if (*end != '\0' || v < 1 || v > 3600) return 60;
    return int(v);
}

}  // namespace korvi::relay
