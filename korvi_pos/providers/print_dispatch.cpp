/*
 * Each job is first written to a file of its own, then the coroutine sleeps until print_relay
 * reports back, and the file is removed before the outcome goes to the caller. A failed write
 * comes back as an outcome with an error text, without starting print_relay.
 */
#include "korvi_pos/providers/print_dispatch.h"

#include "korvi_shared/platform/app_support.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

namespace korvi {

void PrintRelayRun::await_suspend(std::coroutine_handle<> waiter) {
    platform::startPrintRelay(_path, _printer, _context, [this, waiter](const platform::PrintOutcome& outcome) {
        // Store the outcome before resuming: the resumed coroutine reads it at once and may
        // destroy this awaiter, so nothing here may touch members afterwards.
        _outcome = outcome;
        waiter.resume();
    });
}

QCoro::Task<platform::PrintOutcome> printPdfCopy(QByteArray pdf, QString printerName, QObject* context, QString jobName) {
    // Two jobs in the same millisecond still get different file names.
    static quint64 jobs = 0;
    const QString path = platform::appSupportFile(QStringLiteral("%1-%2-%3.pdf")
                                                      .arg(jobName)
                                                      .arg(QDateTime::currentMSecsSinceEpoch())
                                                      .arg(++jobs));
    {
        // The block closes the file, flushing it, before print_relay opens it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size()) {
            platform::PrintOutcome failed;
            failed.error = QStringLiteral("cannot write the print file: ") + file.errorString();
            QFile::remove(path);
            co_return failed;
        }
    }
    const platform::PrintOutcome outcome = co_await PrintRelayRun(path, printerName, context);
    QFile::remove(path);
    co_return outcome;
}

QByteArray testPagePdf(const QString& printerName) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // The painter and writer must end before the return, since the PDF is only completed in
        // bytes then.
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setPageSize(QPageSize(QSizeF(80, 60), QPageSize::Millimeter));
        writer.setTitle(QStringLiteral("Korvi test page"));
        QPainter painter(&writer);
        QFont font = painter.font();
        font.setPointSize(10);
        painter.setFont(font);
        painter.drawText(QRectF(10, 10, 200, 120), Qt::AlignLeft | Qt::TextWordWrap,
                         QStringLiteral("Korvi test page\n%1\n%2")
                             .arg(printerName, QDateTime::currentDateTime().toString(Qt::ISODate)));
    }
    return bytes;
}

}  // namespace korvi
