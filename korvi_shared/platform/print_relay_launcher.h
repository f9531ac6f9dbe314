#pragma once
#include <QString>

namespace korvi::platform {

struct PrintOutcome {
    bool printed = false;
    int exitCode = -1;
    QString error;  // print_relay's standard error, or why it could not start
};

// Starts print_relay from the program's own folder by absolute path, with the file and the
// printer name as two arguments (never through a shell), and waits for it to end.
PrintOutcome runPrintRelay(const QString& pdfPath, const QString& printerName, int timeoutMs = 120000);

}  // namespace korvi::platform
