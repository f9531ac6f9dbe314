#pragma once
// Draws the riyal sign (assets/currency.svg) at a given size in a given colour: every drawn
// pixel takes the colour (source-in), so the sign matches the figure beside it.
// QML: "image://riyal/<size>/<colour>", e.g. "image://riyal/14/#d32f2f".
#include <QColor>
#include <QImage>
#include <QQuickImageProvider>

namespace korvi {

QImage renderRiyalGlyph(int size, const QColor& color);

class RiyalGlyphProvider : public QQuickImageProvider {
public:
    RiyalGlyphProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};

}  // namespace korvi
