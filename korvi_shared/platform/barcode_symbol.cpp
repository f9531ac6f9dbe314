/*
 * Encodes text with zint and keeps the result as plain rectangles and text pieces, which toSvg
 * writes out as an SVG document. encode copies everything it needs before zint's symbol is freed,
 * so a BarcodeSymbol holds no zint memory. Coordinates stay in the symbol's own units throughout.
 */
#include "korvi_shared/platform/barcode_symbol.h"

#include <zint.h>

#include <memory>

namespace korvi::platform {
namespace {

// The plain EAN kinds share one symbology because zint picks the variant from the number of
// digits. The checked kind takes data that already ends in its check digit, which zint verifies.
int symbologyOf(BarcodeSymbol::Kind kind) {
    switch (kind) {
        case BarcodeSymbol::Kind::Qr: return BARCODE_QRCODE;
        case BarcodeSymbol::Kind::Ean13:
        case BarcodeSymbol::Kind::Ean8:
        case BarcodeSymbol::Kind::Ean5: return BARCODE_EANX;
        case BarcodeSymbol::Kind::Ean13Checked: return BARCODE_EANX_CHK;
        case BarcodeSymbol::Kind::UpcA: return BARCODE_UPCA;
        case BarcodeSymbol::Kind::UpcE: return BARCODE_UPCE;
        case BarcodeSymbol::Kind::Code128: return BARCODE_CODE128;
    }
    return BARCODE_CODE128;
}

}  // namespace

std::optional<BarcodeSymbol> BarcodeSymbol::encode(Kind kind, const QString& data, QString* error, bool showText,
                                                   QrLevel qrLevel) {
    // Frees the symbol on every return path, failures included.
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol) {
        if (error) *error = QStringLiteral("cannot create symbol");
        return std::nullopt;
    }
    symbol->symbology = symbologyOf(kind);
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = showText ? 1 : 0;
    if (kind == Kind::Qr) symbol->option_1 = int(qrLevel);
    const QByteArray bytes = data.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // Codes below ZINT_ERROR are warnings that still come with a symbol, so they pass.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        if (error) *error = QString::fromLatin1(symbol->errtxt);
        return std::nullopt;
    }
    BarcodeSymbol out;
    out.width = symbol->vector->width;
    out.height = symbol->vector->height;
    for (auto* r = symbol->vector->rectangles; r; r = r->next) {
        if (r->colour == -1 || r->colour == 7) out.bars << QRectF(r->x, r->y, r->width, r->height);
    }
    for (auto* s = symbol->vector->strings; s; s = s->next) {
        out.texts << Text{QPointF(s->x, s->y), s->fsize, s->halign,
                          QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length)};
    }
    return out;
}

QString BarcodeSymbol::toSvg(double scale) const {
    // Only the outer width and height are scaled; the viewBox keeps symbol units, so 21 units at
    // scale 4 are drawn 84 wide while the shapes keep their coordinates.
    QString svg = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%2\" viewBox=\"0 0 %3 %4\">"
                                 "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/><g fill=\"#000000\">")
                      .arg(width * scale).arg(height * scale).arg(width).arg(height);
    for (const QRectF& r : bars)
        svg += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"/>").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    for (const Text& t : texts) {
        const char* anchor = t.align == 1 ? "start" : t.align == 2 ? "end" : "middle";
        // The text is filled in last, so a percent sign followed by a digit in it is not taken for
        // a place marker by a later arg call. It is escaped because a Code 128 text may hold & or
        // <.
        svg += QStringLiteral("<text x=\"%1\" y=\"%2\" font-size=\"%3\" text-anchor=\"%4\" font-family=\"sans-serif\">%5</text>")
                   .arg(t.position.x()).arg(t.position.y()).arg(t.fontSize).arg(QLatin1String(anchor)).arg(t.text.toHtmlEscaped());
    }
    return svg + QStringLiteral("</g></svg>");
}

}  // namespace korvi::platform
