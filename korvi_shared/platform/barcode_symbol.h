#pragma once
#include <QRectF>
#include <QString>
#include <QVector>
#include <optional>

namespace korvi::platform {

// A barcode or QR symbol as vector shapes (zint underneath), so that documents can draw it
// at any size and it still scans.
struct BarcodeSymbol {
    enum class Kind { Qr, Ean13, Ean13Checked, Ean8, Ean5, UpcA, UpcE, Code128 };
    enum class QrLevel { L = 1, M = 2, Q = 3, H = 4 };  // QR error correction
    struct Text {
        QPointF position;  // baseline point, aligned as `align` says
        double fontSize = 0;
        int align = 0;     // 0 centre, 1 left, 2 right
        QString text;
    };

    double width = 0;   // in symbol units (modules)
    double height = 0;
    QVector<QRectF> bars;   // dark rectangles
    QVector<Text> texts;    // human-readable text of linear codes

    // nullopt with `error` filled when the data cannot be encoded in that symbology.
    static std::optional<BarcodeSymbol> encode(Kind kind, const QString& data, QString* error = nullptr,
                                               bool showText = true, QrLevel qrLevel = QrLevel::M);
    QString toSvg(double scale = 4.0) const;
};

}  // namespace korvi::platform
