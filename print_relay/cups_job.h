#pragma once
// One print job on a CUPS queue: the printer's readiness, the PDF handed over as it is, and the
// job followed until CUPS says how it ended.
#include "print_relay/pdf_pages.h"

#include <optional>
#include <string>

namespace korvi::relay {

struct JobOutcome {
    bool completed = false;
    std::string reason;  // why not, for the operator
};

class CupsJob {
public:
    explicit CupsJob(std::string printer);

    bool printerExists() const;
    // Why the print system itself cannot be asked (scheduler down or unreachable); none when it answers.
    std::optional<std::string> unreachable() const;
    // Why the printer cannot take a job now (stopped, paused, not accepting jobs); none when it can.
    std::optional<std::string> refusal() const;
    // Sends the file as application/pdf on a page of `page`'s size, titled with the file's name,
    // and waits until the job is completed, or stopped, cancelled, aborted or past `timeoutSeconds`
    // (a job that did not end in time is cancelled, so it cannot print later behind the caller's back).
    JobOutcome print(const std::string& path, PageSize page, int timeoutSeconds);

private:
    std::string _printer;
};

// How long a job may take to complete: KORVI_PRINT_TIMEOUT_SECONDS (1 to 3600), else 60.
int jobTimeoutSeconds();

}  // namespace korvi::relay
