#pragma once
#include <QObject>
#include <QString>

#include <functional>

namespace korvi::platform {

struct PrintOutcome {
    bool printed = false;
    int exitCode = -1;  // print_relay's; -1 when it did not start, was stopped or crashed
    QString error;      // print_relay's reason (without its name), or why it could not run
};

// Starts print_relay from the program's own folder by absolute path, with the file and the
// printer name as two arguments (never through a shell), and waits for it to end.
// Blocks until print_relay ends: for callers off the user-interface thread.
PrintOutcome runPrintRelay(const QString& pdfPath, const QString& printerName, int timeoutMs = 120000);

// The same without blocking the event loop: `done` runs on `context`'s thread when print_relay
// has ended (or could not start, or ran past the time limit and was stopped).
void startPrintRelay(const QString& pdfPath, const QString& printerName, QObject* context,
                     std::function<void(const PrintOutcome&)> done, int timeoutMs = 120000);

}  // namespace korvi::platform
