#include "host/plugins/service_plugins.h"

#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/barcode_symbol.h"
#include "korvi_shared/platform/print_relay_launcher.h"
#include "korvi_shared/platform/private_files.h"
#include "korvi_shared/platform/secure_storage.h"

#include <QDesktopServices>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QUrl>

namespace korvi::host {

QString SecureStoragePlugin::read(const QString& key) const { return platform::SecureStorage::read(key); }
bool SecureStoragePlugin::containsKey(const QString& key) const { return platform::SecureStorage::containsKey(key); }
bool SecureStoragePlugin::write(const QString& key, const QString& value) { return platform::SecureStorage::write(key, value); }
bool SecureStoragePlugin::remove(const QString& key) { return platform::SecureStorage::remove(key); }

QStringList PrintingPlugin::printers() const { return QPrinterInfo::availablePrinterNames(); }
QString PrintingPlugin::defaultPrinter() const { return QPrinterInfo::defaultPrinterName(); }
void PrintingPlugin::printPdf(const QString& path, const QString& printer) {
    platform::startPrintRelay(path, printer, this, [this, path](const platform::PrintOutcome& outcome) {
        Q_EMIT finished(path, outcome.printed, outcome.error);
    });
}

QString BarcodePlugin::svg(const QString& kind, const QString& data) const {
    using K = platform::BarcodeSymbol::Kind;
    static const QHash<QString, K> kinds{{QStringLiteral("qr"), K::Qr},       {QStringLiteral("ean13"), K::Ean13},
                                         {QStringLiteral("ean8"), K::Ean8},   {QStringLiteral("ean5"), K::Ean5},
                                         {QStringLiteral("upca"), K::UpcA},   {QStringLiteral("upce"), K::UpcE},
                                         {QStringLiteral("code128"), K::Code128}};
    if (!kinds.contains(kind)) return {};
    const auto symbol = platform::BarcodeSymbol::encode(kinds.value(kind), data);
    return symbol ? symbol->toSvg() : QString();
}
QString BarcodePlugin::qrDataUrl(const QString& data) const {
    const QString s = svg(QStringLiteral("qr"), data);
    return s.isEmpty() ? QString() : QStringLiteral("data:image/svg+xml;base64,") + QString::fromLatin1(s.toUtf8().toBase64());
}

int PdfViewerPlugin::pageCount(const QString& path) const {
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None) return -1;
    return doc.pageCount();
}
QString PdfViewerPlugin::fileUrl(const QString& path) const { return QUrl::fromLocalFile(path).toString(); }

bool UrlLauncherPlugin::canLaunch(const QString& url) const {
    const QUrl u(url);
    return u.isValid() && !u.scheme().isEmpty();
}
bool UrlLauncherPlugin::launch(const QString& url) { return canLaunch(url) && QDesktopServices::openUrl(QUrl(url)); }

}  // namespace korvi::host
