#pragma once
// The service plugins: protected secret storage, printing, barcodes, PDF viewing and URLs.
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace korvi::host {

// Per-user secrets, kept protected in "secure_storage.json" in the application-support folder.
class SecureStoragePlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString read(const QString& key) const;  // "" when absent or unreadable
    Q_INVOKABLE bool containsKey(const QString& key) const;
    Q_INVOKABLE bool write(const QString& key, const QString& value);
    Q_INVOKABLE bool remove(const QString& key);
};

class PrintingPlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QStringList printers() const;
    Q_INVOKABLE QString defaultPrinter() const;
    // Hands the PDF to print_relay without blocking; `finished` tells how it went.
    Q_INVOKABLE void printPdf(const QString& path, const QString& printer);
Q_SIGNALS:
    void finished(const QString& path, bool printed, const QString& message);
};

class BarcodePlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // SVG text of the symbol, "" when the data does not fit the symbology.
    // kind: "qr", "ean13", "ean8", "ean5", "upca", "upce", "code128".
    Q_INVOKABLE QString svg(const QString& kind, const QString& data) const;
    Q_INVOKABLE QString qrDataUrl(const QString& data) const;
};

class PdfViewerPlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE int pageCount(const QString& path) const;  // -1 when the file is not a readable PDF
    Q_INVOKABLE QString fileUrl(const QString& path) const;
};

class UrlLauncherPlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE bool canLaunch(const QString& url) const;
    Q_INVOKABLE bool launch(const QString& url);
};

}  // namespace korvi::host
