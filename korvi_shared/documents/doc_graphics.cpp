/*
 * Draws the graphic parts of a document: SVG drawings, pictures and QR symbols. Each block decodes
 * or encodes its content in the constructor and throws if that fails, so measure and paint work on
 * content that is ready. SVG text passes through svgForQt before the renderer reads it. SVG and
 * picture blocks share fitted() to place their content, while the QR block scales its own bars.
 */
#include "korvi_shared/documents/doc_graphics.h"

#include "korvi_shared/platform/barcode_symbol.h"

#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <stdexcept>

namespace korvi::doc {
namespace {

// Keeps the proportions and splits the spare room evenly: 200 by 100 in a box of 50 by 50 becomes
// 50 by 25, set 12.5 down. An empty natural size has no proportions to keep, so the whole box is
// used.
QRectF fitted(const QRectF& box, QSizeF natural) {
    if (natural.isEmpty()) return box;
    const QSizeF s = natural.scaled(box.size(), Qt::KeepAspectRatio);
    return {box.left() + (box.width() - s.width()) / 2, box.top() + (box.height() - s.height()) / 2, s.width(), s.height()};
}

// Two hex digits to a fraction: "80" is 128, and 128 / 255 gives "0.502".
QString opacityOf(const QString& hexAlpha) {
    return QString::number(hexAlpha.toInt(nullptr, 16) / 255.0, 'g', 4);
}

// Plain "color" has no opacity property of its own here, so it gets an empty name and the callers
// drop its alpha.
QString opacityName(const QString& property) {
    if (property == QLatin1String("stop-color")) return QStringLiteral("stop-opacity");
    if (property == QLatin1String("flood-color")) return QStringLiteral("flood-opacity");
    if (property == QLatin1String("fill") || property == QLatin1String("stroke")) return property + QStringLiteral("-opacity");
    return {};
}

}  // namespace

// Two passes, first over attributes, then over CSS declarations in the first pass's output. The
// first writes "=" and the second looks for ":", so a rewritten colour is not matched again.
// fill="#11223380" becomes fill="#112233" fill-opacity="0.502".
QByteArray svgForQt(const QString& svgText) {
    // Eight digits must be followed by the same quote that opened the value, so ordinary six-digit
    // colours stay untouched.
    static const QRegularExpression attr(
        QStringLiteral(R"re(\b(fill|stroke|stop-color|flood-color|color)\s*=\s*(["'])#([0-9a-fA-F]{6})([0-9a-fA-F]{2})\2)re"));
    static const QRegularExpression css(
        QStringLiteral(R"re(\b(fill|stroke|stop-color|flood-color|color)\s*:\s*#([0-9a-fA-F]{6})([0-9a-fA-F]{2})\b)re"));
    QString out;
    out.reserve(svgText.size() + 64);
    // `last` marks the end of the text already copied. Each round copies the stretch before the
    // match, and the remainder is added after the loop.
    qsizetype last = 0;
    for (auto it = attr.globalMatch(svgText); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(svgText).mid(last, m.capturedStart() - last);
        const QString q = m.captured(2);
        out += m.captured(1) + QLatin1Char('=') + q + QLatin1Char('#') + m.captured(3) + q;
        const QString op = opacityName(m.captured(1));
        if (!op.isEmpty()) out += QLatin1Char(' ') + op + QLatin1Char('=') + q + opacityOf(m.captured(4)) + q;
        last = m.capturedEnd();
    }
    out += QStringView(svgText).mid(last);
    QString result;
    last = 0;
    for (auto it = css.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        result += QStringView(out).mid(last, m.capturedStart() - last);
        result += m.captured(1) + QStringLiteral(":#") + m.captured(2);
        const QString op = opacityName(m.captured(1));
        if (!op.isEmpty()) result += QLatin1Char(';') + op + QLatin1Char(':') + opacityOf(m.captured(3));
        last = m.capturedEnd();
    }
    result += QStringView(out).mid(last);
    return result.toUtf8();
}

// ---- svg

SvgBlock::SvgBlock(const QString& svgText, double width, double height)
    : _renderer(std::make_unique<QSvgRenderer>(svgForQt(svgText))), _width(width), _height(height) {
    if (!_renderer->isValid()) throw std::runtime_error("SVG drawing cannot be read");
}

// Defined here, where QSvgRenderer is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
SvgBlock::~SvgBlock() = default;

// A narrow parent reduces the width but not the height, so the drawing shrinks inside a band that
// stays equally tall.
QSizeF SvgBlock::measure(double maxWidth) const { return {std::min(_width, maxWidth), _height}; }

void SvgBlock::paint(QPainter& painter, const QRectF& rect) const {
    // Must agree with measure: same width cap, same fixed height, placed at the top left of the
    // rectangle.
    const QRectF box(rect.left(), rect.top(), std::min(_width, rect.width()), _height);
    _renderer->render(&painter, fitted(box, _renderer->viewBoxF().size()));
}

// ---- image

ImageBlock::ImageBlock(const QByteArray& bytes, double width, double height)
    : _image(std::make_unique<QImage>(QImage::fromData(bytes))), _width(width), _height(height) {
    if (_image->isNull()) throw std::runtime_error("picture cannot be read");
}

ImageBlock::~ImageBlock() = default;

QSizeF ImageBlock::measure(double maxWidth) const { return {std::min(_width, maxWidth), _height}; }

void ImageBlock::paint(QPainter& painter, const QRectF& rect) const {
    const QRectF box(rect.left(), rect.top(), std::min(_width, rect.width()), _height);
    // Save and restore keep the smoothing hint from reaching blocks painted later with the same
    // painter.
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(fitted(box, _image->size()), *_image);
    painter.restore();
}

// ---- QR

QrBlock::QrBlock(const QString& text, double side, const QColor& color) : _side(side), _color(color) {
    QString error;
    const auto symbol = platform::BarcodeSymbol::encode(platform::BarcodeSymbol::Kind::Qr, text, &error, false,
                                                        platform::BarcodeSymbol::QrLevel::L);
    if (!symbol) throw std::runtime_error("QR code cannot be made: " + error.toStdString());
    _bars = symbol->bars;
    // The longer side counts, so the whole symbol fits in the square.
    _modules = std::max(symbol->width, symbol->height);
    // A long code grows rather than shrink its modules below half a millimetre, the least a
    // phone reads from paper.
    constexpr double kLeastModulePt = 0.5 * 72 / 25.4;
    // Half a millimetre is about 1.417 pt, so a symbol 57 modules wide takes at least 80.8 pt even
    // if 60 was asked for.
    _side = std::max(_side, _modules * kLeastModulePt);
}

QSizeF QrBlock::measure(double maxWidth) const {
    const double side = std::min(_side, maxWidth);
    return {side, side};
}

void QrBlock::paint(QPainter& painter, const QRectF& rect) const {
    const double side = std::min(_side, rect.width());
    // Bars are stored in module units; this factor turns them into points at the side really used,
    // which may be less than `_side` in a narrow rectangle.
    const double scale = side / _modules;
    const QPointF origin(rect.left() + (rect.width() - side) / 2, rect.top());
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(_color);
    // Smoothing would blur the module edges into grey, and a reader needs them sharp.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& bar : _bars) {
        // A hair of overlap keeps renderers from showing seams between touching modules.
        painter.drawRect(QRectF(origin.x() + bar.x() * scale, origin.y() + bar.y() * scale, bar.width() * scale + 0.01,
                                bar.height() * scale + 0.01));
    }
    painter.restore();
}

}  // namespace korvi::doc
