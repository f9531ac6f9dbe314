#pragma once
// The invoice viewer's rules: its size in the window, the proposed name of a saved copy and
// the copy itself. A file it cannot read or a copy it cannot write is reported on screen.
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

    // Whether `path` is a PDF that can be shown; an error alert when it is not.
    Q_INVOKABLE static bool checkReadable(const QString& path);
    // Copies `source` byte for byte to `target` (a path or a file URL), replacing a file of that
    // name; an error alert and false when it cannot.
    Q_INVOKABLE static bool saveCopy(const QString& source, const QUrl& target);
    Q_INVOKABLE static QUrl fileUrl(const QString& path) { return QUrl::fromLocalFile(path); }
};

}  // namespace korvi
