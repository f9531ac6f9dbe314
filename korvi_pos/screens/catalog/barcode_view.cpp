/*
 * Encodes the code twice: once when it changes, to tell QML whether it can be drawn, and again on
 * each paint for the bars.
 */
#include "korvi_pos/screens/catalog/barcode_view.h"

#include "korvi_shared/platform/barcode_symbol.h"

#include <QPainter>

namespace korvi {

BarcodeView::BarcodeView(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void BarcodeView::setCode(const QString& code) {
    if (_code == code) return;
    _code = code;
    _encodable = !code.isEmpty() && platform::BarcodeSymbol::encode(platform::BarcodeSymbol::Kind::Code128, code, nullptr, false);
    Q_EMIT codeChanged();
    update();
}

void BarcodeView::paint(QPainter* painter) {
    if (_code.isEmpty()) return;
    const auto symbol = platform::BarcodeSymbol::encode(platform::BarcodeSymbol::Kind::Code128, _code, nullptr, false);
    if (!symbol || symbol->width <= 0 || symbol->height <= 0) return;
    painter->save();
    // Bars are in the symbol's own units, so each axis is stretched separately to fill the item:
    // 200 pixels over 100 units doubles every bar's width.
    painter->scale(width() / symbol->width, height() / symbol->height);
    for (const QRectF& bar : symbol->bars) painter->fillRect(bar, Qt::black);
    painter->restore();
}

}  // namespace korvi
