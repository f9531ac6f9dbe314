#pragma once
// The invoice viewer's rules: its size in the window, the proposed name of a saved copy, the
// copy itself and the end of a file made for the preview alone. A file it cannot read or a copy
// it cannot write is reported on screen.
#include <QObject>
#include <QString>
#include <QUrl>

namespace korvi {

class InvoiceViewerState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    Q_INVOKABLE static double viewerHeight(double windowHeight);
    Q_INVOKABLE static double viewerWidth(double windowWidth);
    static QString proposedFileName(qint64 msSinceEpoch);
    // "invoice_<now in ms>.pdf", new on every call.
    Q_INVOKABLE static QString proposedFileName();

    // The error alert for a file that is no PDF with pages.
    Q_INVOKABLE static void reportUnreadable(const QString& path);
    // Removes a preview's own file once it closes, unless `savedAs` (a path or a file URL) is
    // that very file.
    Q_INVOKABLE static void discardFile(const QString& path, const QString& savedAs);
    // Copies `source` byte for byte to `target` (a path or a file URL), replacing a file of that
    // name; an error alert and false when it cannot.
    Q_INVOKABLE static bool saveCopy(const QString& source, const QUrl& target);
    Q_INVOKABLE static QUrl fileUrl(const QString& path) { return QUrl::fromLocalFile(path); }
};

}  // namespace korvi
