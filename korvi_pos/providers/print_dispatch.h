#pragma once
// Hands PDFs to print_relay without holding up the event loop. Every job prints a copy of its
// own in the application-support folder, deleted when print_relay has ended, so a document being
// printed is never overwritten by the next one and tickets never pile up.
#include "korvi_shared/platform/print_relay_launcher.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <coroutine>

namespace korvi {

// co_await-able run of print_relay; resumes from the event loop when it has ended.
class PrintRelayRun {
public:
    PrintRelayRun(QString pdfPath, QString printerName, QObject* context)
        : _path(std::move(pdfPath)), _printer(std::move(printerName)), _context(context) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiter);
    platform::PrintOutcome await_resume() const { return _outcome; }

private:
    QString _path;
    QString _printer;
    QObject* _context;
    platform::PrintOutcome _outcome;
};

// Writes `pdf` as a job file of its own ("<jobName>-<milliseconds>-<n>.pdf") and prints it on
// `printerName`; the file is deleted when print_relay ends, whatever the outcome.
QCoro::Task<platform::PrintOutcome> printPdfCopy(QByteArray pdf, QString printerName, QObject* context,
                                                 QString jobName = QStringLiteral("print"));

// A one-page PDF naming the printer and the time, for checking a printer from the settings.
QByteArray testPagePdf(const QString& printerName);

}  // namespace korvi
