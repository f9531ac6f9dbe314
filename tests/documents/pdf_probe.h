#pragma once
// Reads a written PDF back the way a person or a scanner would: its page boxes, its text and its QR code.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#ifdef KORVI_HAVE_ZXING
#include <ZXing/ReadBarcode.h>
#endif

namespace korvi::test {

inline QString runTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Text as pdftotext gives it, folded to plain letters: presentation forms normalised, bidi marks gone.
inline QString normalisedText(const QString& text) {
    QString out = text.normalized(QString::NormalizationForm_KC);
    static const QRegularExpression marks(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}\\x{061C}]"));
    out.remove(marks);
    return out;
}

inline QString pdfText(const QString& path, int page = 0) {
    QStringList args;
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << QStringLiteral("-layout") << path << QStringLiteral("-");
    return normalisedText(runTool(QStringLiteral("pdftotext"), args));
}

struct PdfInfo {
    int pages = 0;
    double width = 0;
    double height = 0;  // of page 1
};

inline PdfInfo pdfInfo(const QString& path) {
    PdfInfo info;
    const QString out = runTool(QStringLiteral("pdfinfo"), {path});
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
    if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(out);
    if (size.hasMatch()) {
        info.width = size.captured(1).toDouble();
        info.height = size.captured(2).toDouble();
    }
    return info;
}

// Page `page` (from 0) on white at `scale` pixels per point.
inline QImage renderPage(const QString& path, int page, double scale) {
    QPdfDocument doc;
    if (doc.load(path) != QPdfDocument::Error::None) return {};
    const QSizeF pt = doc.pagePointSize(page);
    const QSize px((pt * scale).toSize());
    QImage out(px, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, doc.render(page, px));
    return out;
}

inline bool canReadQr() {
#ifdef KORVI_HAVE_ZXING
    return true;
#else
    return false;
#endif
}

// The text of the first QR symbol on the page; empty when none scans.
inline QString readQr(const QString& path, int page = 0, double scale = 4.0) {
#ifdef KORVI_HAVE_ZXING
    const QImage img = renderPage(path, page, scale).convertToFormat(QImage::Format_Grayscale8);
    if (img.isNull()) return {};
    ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum, int(img.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode);
    hints.setTryHarder(true);
    const auto result = ZXing::ReadBarcode(view, hints);
    if (!result.isValid()) return {};
    return QString::fromStdString(result.text());
#else
    Q_UNUSED(path);
    Q_UNUSED(page);
    Q_UNUSED(scale);
    return {};
#endif
}

}  // namespace korvi::test
