#pragma once
#include "korvi_shared/documents/doc_block.h"

#include <QByteArray>
#include <QString>

class QSvgRenderer;
class QImage;

namespace korvi::doc {

// Qt's SVG reader takes no "#rrggbbaa" colours: they become "#rrggbb" plus the matching
// opacity. The caller's SVG text itself is left as given.
QByteArray svgForQt(const QString& svgText);

// SVG text drawn as vectors, scaled to fit (aspect kept) and centred in a box.
class SvgBlock : public Block {
public:
    // Throws std::runtime_error when the text is not an SVG drawing Qt can read.
    SvgBlock(const QString& svgText, double width, double height);
    ~SvgBlock() override;
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    std::unique_ptr<QSvgRenderer> _renderer;
    double _width, _height;
};

// A picture fitted (aspect kept) and centred in a box.
class ImageBlock : public Block {
public:
    // Throws std::runtime_error when the bytes are not a picture Qt can read.
    ImageBlock(const QByteArray& bytes, double width, double height);
    ~ImageBlock() override;
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    std::unique_ptr<QImage> _image;
    double _width, _height;
};

// A QR symbol of `text` at error-correction level L, drawn as filled rectangles in a square.
class QrBlock : public Block {
public:
    // Throws std::runtime_error when the text cannot be encoded.
    QrBlock(const QString& text, double side, const QColor& color = Qt::black);
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    QVector<QRectF> _bars;
    double _modules = 1;
    double _side;
    QColor _color;
};

}  // namespace korvi::doc
