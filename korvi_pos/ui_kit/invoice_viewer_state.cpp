#include "korvi_pos/ui_kit/invoice_viewer_state.h"

#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/utils/app_log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace korvi {

namespace {
void report(const QString& title, const QString& message, const QString& detail) {
    appLogError(QStringLiteral("invoiceViewer"), detail);
    AlertStack::instance().showAlert({title, message}, true);
}
}  // namespace

double InvoiceViewerState::viewerHeight(double windowHeight) { return std::max(600.0, windowHeight * 0.9); }

double InvoiceViewerState::viewerWidth(double windowWidth) { return std::clamp(windowWidth * 0.9, 480.0, 600.0); }

QString InvoiceViewerState::proposedFileName(qint64 msSinceEpoch) {
    return QStringLiteral("invoice_") + QString::number(msSinceEpoch) + QStringLiteral(".pdf");
}

QString InvoiceViewerState::proposedFileName() { return proposedFileName(QDateTime::currentMSecsSinceEpoch()); }

void InvoiceViewerState::reportUnreadable(const QString& path) {
    const S s = LocaleController::instance().s();
    report(s.file(), s.documentUnreadable(), QStringLiteral("cannot read ") + path);
}

void InvoiceViewerState::discardFile(const QString& path, const QString& savedAs) {
    if (path.isEmpty()) return;
    const QUrl saved(savedAs);
    const QString savedPath = saved.isLocalFile() ? saved.toLocalFile() : savedAs;
    if (!savedPath.isEmpty() && QFileInfo(savedPath).absoluteFilePath() == QFileInfo(path).absoluteFilePath()) return;
    QFile::remove(path);
}

bool InvoiceViewerState::saveCopy(const QString& source, const QUrl& target) {
    const QString path = target.isLocalFile() ? target.toLocalFile() : target.toString();
    const S s = LocaleController::instance().s();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        report(s.save(), s.copyNotSaved(), QStringLiteral("cannot read ") + source + QStringLiteral(": ") + in.errorString());
        return false;
    }
    const QByteArray bytes = in.readAll();
    // Written beside the target and moved into place, so a failed copy leaves no half file.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        report(s.save(), s.copyNotSaved(), QStringLiteral("cannot write ") + path + QStringLiteral(": ") + out.errorString());
        return false;
    }
    return true;
}

}  // namespace korvi
