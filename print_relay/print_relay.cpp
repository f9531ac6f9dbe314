// print_relay FILE.pdf PRINTER: prints a PDF on a named printer (CUPS underneath).
// Exit code 0 when printed; otherwise non-zero with the reason on standard error.
//
// The PDF itself goes to CUPS (document format application/pdf): CUPS's own filters rasterise it
// for the printer, so memory stays flat however long the page is. The job is then followed to its
// end, so that "printed" means the printer finished it, not that a queue took it.
#include "print_relay/cups_job.h"
#include "print_relay/pdf_pages.h"

#include <cstdio>
#include <string>

namespace {

enum ExitCode { Printed = 0, Usage = 2, BadDocument = 3, NoPrinter = 4, PrintFailed = 5 };

int fail(ExitCode code, const std::string& message) {
    std::fprintf(stderr, "print_relay: %s\n", message.c_str());
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    // The arguments are taken as they come: a printer named like an option ("-reverse") is a name.
    if (argc != 3) return fail(Usage, "usage: print_relay FILE.pdf PRINTER");
    const std::string path = argv[1];
    const std::string printer = argv[2];

    const auto page = korvi::relay::firstPageSize(path);
    if (!page) return fail(BadDocument, "cannot read the PDF file " + path);

    korvi::relay::CupsJob job(printer);
    if (!job.printerExists()) {
        if (const auto down = job.unreachable()) return fail(PrintFailed, *down);
        return fail(NoPrinter, "no printer named \"" + printer + "\"");
    }
    if (const auto refusal = job.refusal()) return fail(PrintFailed, *refusal);

    const auto outcome = job.print(path, *page, korvi::relay::jobTimeoutSeconds());
    if (!outcome.completed) return fail(PrintFailed, outcome.reason);
    return Printed;
}
