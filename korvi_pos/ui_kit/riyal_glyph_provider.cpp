#include "korvi_pos/ui_kit/riyal_glyph_provider.h"

#include <QPainter>
#include <QSvgRenderer>
#include <algorithm>

namespace korvi {

QImage renderRiyalGlyph(int size, const QColor& color) {
    const int side = std::clamp(size, 1, 1024);
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/assets/currency.svg"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    svg.render(&painter, QRectF(0, 0, side, side));
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    return image;
}

QImage RiyalGlyphProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    // id: "<size>/<colour>"; the colour may itself hold no slash.
    const int slash = id.indexOf(QLatin1Char('/'));
    int side = slash > 0 ? id.left(slash).toInt() : 0;
    if (requestedSize.isValid()) side = std::max(requestedSize.width(), requestedSize.height());
    QColor color(slash > 0 ? id.mid(slash + 1) : QString());
    if (!color.isValid()) color = Qt::black;
    const QImage image = renderRiyalGlyph(std::max(1, side), color);
    if (size) *size = image.size();
    return image;
}

}  // namespace korvi
