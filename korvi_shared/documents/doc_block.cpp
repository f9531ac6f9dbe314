#include "korvi_shared/documents/doc_block.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace korvi::doc {
namespace {

constexpr double kUnbounded = 100000.0;

Qt::Alignment alignmentOf(HAlign a) {
    switch (a) {
        case HAlign::Left: return Qt::AlignLeft | Qt::AlignAbsolute;
        case HAlign::Right: return Qt::AlignRight | Qt::AlignAbsolute;
        case HAlign::Center:
        case HAlign::Stretch: break;
    }
    return Qt::AlignHCenter;
}

// Lays `text` out in lines of `width`; returns the height and the widest line.
QSizeF layOut(std::unique_ptr<QTextLayout>& holder, const QString& text, const QFont& font, const TextStyle& style,
              double width) {
    // Built against the 72 dpi device, so a point of text is a point on the page.
    holder = std::make_unique<QTextLayout>(text, font, measureDevice());
    QTextLayout& layout = *holder;
    QTextOption option(alignmentOf(style.align));
    option.setTextDirection(directionOf(text, style.direction));
    option.setWrapMode(style.minSize > 0 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    double y = 0;
    double widest = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (y > 0) y += style.lineGap;
        line.setPosition(QPointF(0, y));
        y += line.height();
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    return {widest, y};
}

QRectF placed(const QRectF& area, double width, HAlign align) {
    width = std::min(width, area.width());
    switch (align) {
        case HAlign::Left: return {area.left(), area.top(), width, area.height()};
        case HAlign::Right: return {area.right() - width, area.top(), width, area.height()};
        case HAlign::Center: return {area.left() + (area.width() - width) / 2, area.top(), width, area.height()};
        case HAlign::Stretch: break;
    }
    return area;
}

double verticalOffset(VAlign valign, double space, double height) {
    switch (valign) {
        case VAlign::Top: return 0;
        case VAlign::Center: return (space - height) / 2;
        case VAlign::Bottom: return space - height;
    }
    return 0;
}

// The band of a line that figures take, from the line's top, with 2 pt clear above and below.
struct FigureBand {
    double top, height;
};
FigureBand figureBand(const QFont& font) {
    constexpr double kClear = 2;
    QFontMetricsF fm(font, measureDevice());
    const QRectF ink = fm.tightBoundingRect(QStringLiteral("0123456789-/."));
    return {fm.ascent() + ink.top() - kClear, ink.height() + 2 * kClear};
}

// After Arabic letters the bidi rules read "100%" as an Arabic number whose percent sign goes to
// its left ("%100"). A left-to-right mark before such a figure keeps it as it was typed.
QString keepFiguresAsTyped(const QString& text) {
    QString out;
    out.reserve(text.size() + 4);
    QChar::Direction lastStrong = QChar::DirON;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.direction() != QChar::DirEN) {
            if (c.direction() == QChar::DirL || c.direction() == QChar::DirR || c.direction() == QChar::DirAL)
                lastStrong = c.direction();
            out += c;
            ++i;
            continue;
        }
        // A figure: digits, separators between digits, and signs such as "%" after them.
        qsizetype end = i;
        bool sign = false;
        while (end < text.size()) {
            const QChar::Direction d = text[end].direction();
            if (d == QChar::DirEN) ++end;
            else if ((d == QChar::DirCS || d == QChar::DirES) && end + 1 < text.size() &&
                     text[end + 1].direction() == QChar::DirEN)
                ++end;
            else if (d == QChar::DirET) {
                sign = true;
                ++end;
            } else
                break;
        }
        if (sign && lastStrong == QChar::DirAL) out += QChar(0x200E);
        out += text.mid(i, end - i);
        i = end;
    }
    return out;
}

}  // namespace

Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection fallback) {
    for (const QChar c : text) {
        switch (c.direction()) {
            case QChar::DirL: return Qt::LeftToRight;
            case QChar::DirR:
            case QChar::DirAL: return Qt::RightToLeft;
            default: break;
        }
    }
    return fallback == Qt::LayoutDirectionAuto ? Qt::LeftToRight : fallback;
}

double commonFitSize(const DocFont& font, const QStringList& texts, double size, double width) {
    const auto widestAt = [&](double at) {
        QFontMetricsF fm(font.font(at), measureDevice());
        double widest = 0;
        for (const QString& t : texts) widest = std::max(widest, fm.horizontalAdvance(t));
        return widest;
    };
    double fitted = size;
    // Advances do not scale exactly with the size: shrink until the widest text really fits.
    for (double widest = widestAt(fitted); widest > width && widest > 0 && fitted > 1; widest = widestAt(fitted))
        fitted *= std::min(0.98, width / widest);
    return fitted;
}

double widestWord(const DocFont& font, const QStringList& texts, double size) {
    QFontMetricsF fm(font.font(size), measureDevice());
    double widest = 0;
    for (const QString& t : texts)
        for (const QString& word : t.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            widest = std::max(widest, fm.horizontalAdvance(word));
    return widest;
}

QPen linePen(const QColor& color, double width, LineStyle style) {
    QPen pen(color, width, style == LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    // Qt counts a dash pattern in pen widths.
    if (style == LineStyle::Dashed) pen.setDashPattern({3 / width, 3 / width});
    return pen;
}

void strokeLine(QPainter& painter, QPointF from, QPointF to, double width, const QColor& color, LineStyle style) {
    if (width <= 0) return;
    const QPen pen = linePen(color, width, style);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(from, to);
    painter.restore();
}

// ---- text

TextBlock::TextBlock(const DocFont& font, const QString& text, const TextStyle& style)
    : _font(font), _style(style) {
    _text = keepFiguresAsTyped(text);
    _text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    _text.replace(QLatin1Char('\n'), QChar::LineSeparator);
}

TextBlock::Fitted TextBlock::fit(double width, std::unique_ptr<QTextLayout>* laid, QSizeF* laidSize) const {
    Fitted out{_text, _style.size};
    if (_style.minSize > 0) {
        const QStringList paragraphs = _text.split(QChar::LineSeparator);
        QFontMetricsF fm(_font.font(out.size), measureDevice());
        double widest = 0;
        for (const QString& p : paragraphs) widest = std::max(widest, fm.horizontalAdvance(p));
        if (widest > width && widest > 0) {
            // Advances do not scale exactly with the size: shrink until the text really fits.
            out.size = std::max(_style.minSize, commonFitSize(_font, paragraphs, _style.size, width));
            QFontMetricsF small(_font.font(out.size), measureDevice());
            QStringList cut;
            for (const QString& p : paragraphs) cut << small.elidedText(p, Qt::ElideRight, width);
            out.text = cut.join(QChar::LineSeparator);
        }
        return out;
    }
    if (_style.maxLines > 0) {
        std::unique_ptr<QTextLayout> layout;
        const QSizeF size = layOut(layout, out.text, _font.font(out.size), _style, width);
        if (layout->lineCount() <= _style.maxLines) {
            // It fits as it is: the caller takes this layout instead of making the same again.
            if (laid) *laid = std::move(layout);
            if (laidSize) *laidSize = size;
        } else {
            const int start = layout->lineAt(_style.maxLines - 1).textStart();
            QString rest = out.text.mid(start);
            rest.replace(QChar::LineSeparator, QLatin1Char(' '));
            QFontMetricsF fm(_font.font(out.size), measureDevice());
            out.text = out.text.left(start) + fm.elidedText(rest, Qt::ElideRight, width);
        }
    }
    return out;
}

QSizeF TextBlock::measure(double maxWidth) const {
    if (_text.isEmpty()) {
        QFontMetricsF fm(_font.font(_style.size), measureDevice());
        return {0, fm.height()};
    }
    const double width = std::min(maxWidth, kUnbounded);
    for (const Measured& m : _measured)
        if (m.width == width) return m.size;
    std::unique_ptr<QTextLayout> layout;
    QSizeF size;
    const Fitted f = fit(width, &layout, &size);
    const QFont font = _font.font(f.size);
    if (!layout) size = layOut(layout, f.text, font, _style, width);
    // Qt counts a line's trailing space when it breaks lines: without that slack, the text laid
    // out again at its own widest line would break differently.
    const double slack = QFontMetricsF(font, measureDevice()).horizontalAdvance(QLatin1Char(' ')) + 0.5;
    const double height = _style.figureBox ? figureBand(font).height : size.height();
    const QSizeF measured(std::min(size.width() + slack, width), height);
    _measured[_nextSlot] = {width, measured};
    _nextSlot = 1 - _nextSlot;
    return measured;
}

void TextBlock::paint(QPainter& painter, const QRectF& rect) const {
    if (_text.isEmpty()) return;
    std::unique_ptr<QTextLayout> layout;
    const Fitted f = fit(rect.width(), &layout);
    if (!layout) layOut(layout, f.text, _font.font(f.size), _style, rect.width());
    painter.save();
    painter.setPen(_style.color);
    const double shift = _style.figureBox ? figureBand(_font.font(f.size)).top : 0;
    layout->draw(&painter, rect.topLeft() - QPointF(0, shift));
    painter.restore();
}

// ---- column

ColumnBlock& ColumnBlock::add(BlockPtr block, HAlign align, double spaceBefore) {
    _items.push_back({std::move(block), align, spaceBefore});
    return *this;
}

ColumnBlock& ColumnBlock::space(double height) { return add(std::make_shared<SpacerBlock>(height)); }

QSizeF ColumnBlock::measure(double maxWidth) const {
    double w = 0, h = 0;
    for (const Item& item : _items) {
        const QSizeF s = item.block->measure(maxWidth);
        w = std::max(w, item.align == HAlign::Stretch ? maxWidth : s.width());
        h += item.spaceBefore + s.height();
    }
    return {std::min(w, maxWidth), h};
}

void ColumnBlock::paint(QPainter& painter, const QRectF& rect) const {
    double y = rect.top();
    for (const Item& item : _items) {
        y += item.spaceBefore;
        const QSizeF s = item.block->measure(rect.width());
        const QRectF area(rect.left(), y, rect.width(), s.height());
        item.block->paint(painter, placed(area, s.width(), item.align));
        y += s.height();
    }
}

// ---- row

RowBlock::RowBlock(Qt::LayoutDirection direction, double gap, VAlign valign)
    : _direction(direction), _gap(gap), _valign(valign) {}

RowBlock& RowBlock::natural(BlockPtr block) {
    _items.push_back({std::move(block), Kind::Natural, 0});
    return *this;
}
RowBlock& RowBlock::fixed(BlockPtr block, double width) {
    _items.push_back({std::move(block), Kind::Fixed, width});
    return *this;
}
RowBlock& RowBlock::flex(BlockPtr block, double weight) {
    _items.push_back({std::move(block), Kind::Flex, weight});
    return *this;
}
RowBlock& RowBlock::spacer(double width) { return fixed(std::make_shared<SpacerBlock>(0), width); }

QVector<double> RowBlock::widths(double width, bool* fills) const {
    QVector<double> out(_items.size(), 0.0);
    double left = width - _gap * std::max<qsizetype>(0, _items.size() - 1);
    double weights = 0;
    *fills = false;
    for (int i = 0; i < _items.size(); ++i) {
        if (_items[i].kind == Kind::Fixed) {
            out[i] = std::min(_items[i].value, std::max(0.0, left));
            left -= out[i];
        } else if (_items[i].kind == Kind::Flex) {
            weights += _items[i].value;
            *fills = true;
        }
    }
    for (int i = 0; i < _items.size(); ++i) {
        if (_items[i].kind != Kind::Natural) continue;
        out[i] = std::min(_items[i].block->measure(std::max(0.0, left)).width(), std::max(0.0, left));
        left -= out[i];
    }
    for (int i = 0; i < _items.size(); ++i) {
        if (_items[i].kind == Kind::Flex && weights > 0) out[i] = std::max(0.0, left) * _items[i].value / weights;
    }
    return out;
}

QSizeF RowBlock::measure(double maxWidth) const {
    bool fills = false;
    const QVector<double> w = widths(maxWidth, &fills);
    double total = _gap * std::max<qsizetype>(0, _items.size() - 1), h = 0;
    for (int i = 0; i < _items.size(); ++i) {
        total += w[i];
        h = std::max(h, _items[i].block->measure(w[i]).height());
    }
    return {fills ? maxWidth : std::min(total, maxWidth), h};
}

void RowBlock::paint(QPainter& painter, const QRectF& rect) const {
    bool fills = false;
    const QVector<double> w = widths(rect.width(), &fills);
    const bool rtl = _direction == Qt::RightToLeft;
    double x = rtl ? rect.right() : rect.left();
    for (int i = 0; i < _items.size(); ++i) {
        const double h = _items[i].block->measure(w[i]).height();
        const double y = rect.top() + verticalOffset(_valign, rect.height(), h);
        const QRectF r(rtl ? x - w[i] : x, y, w[i], h);
        _items[i].block->paint(painter, r);
        x += rtl ? -(w[i] + _gap) : (w[i] + _gap);
    }
}

// ---- spread row

SpreadRowBlock::SpreadRowBlock(BlockPtr left, BlockPtr middle, BlockPtr right, double minGap, VAlign valign)
    : _left(std::move(left)), _middle(std::move(middle)), _right(std::move(right)), _minGap(minGap), _valign(valign) {}

SpreadRowBlock::Layout SpreadRowBlock::layout(double width) const {
    Layout l{_left->measure(kUnbounded), _middle->measure(kUnbounded), _right->measure(kUnbounded), 1.0, 1.0};
    const double natural = l.left.width() + l.middle.width() + l.right.width();
    if (natural + 2 * _minGap <= width) return l;
    // The value gives way alone, in the room the labels leave, as long as that room is a fair
    // share of the row: it shrinks a little, and if that is not enough it wraps between its words.
    const double room = width - l.left.width() - l.right.width() - 2 * _minGap;
    if (room >= width / 4) {
        constexpr double kLeast = 0.6;
        l.middleScale = room / l.middle.width();
        if (l.middleScale >= kLeast) return l;
        // Too long for one line: wrapped between words at that size, when each word fits the room.
        // A value that is one long word (a VAT number) reads better with the row shrunk alike.
        const double word = _middleWord >= 0 ? _middleWord : l.middle.width();
        if (word * kLeast <= room) {
            l.middleScale = kLeast;
            l.middle = _middle->measure(room / kLeast);
            return l;
        }
        l.middleScale = 1.0;
    }
    if (natural > 0) l.scale = std::max(0.0, width - 2 * _minGap) / natural;
    return l;
}

QSizeF SpreadRowBlock::measure(double maxWidth) const {
    const Layout l = layout(maxWidth);
    return {maxWidth,
            std::max({l.left.height(), l.middle.height() * l.middleScale, l.right.height()}) * l.scale};
}

void SpreadRowBlock::paint(QPainter& painter, const QRectF& rect) const {
    const Layout l = layout(rect.width());
    const double k = l.scale;
    const double middleWidth = l.middle.width() * l.middleScale;
    const double gap = std::max(_minGap, (rect.width() - (l.left.width() + middleWidth + l.right.width()) * k) / 2);
    auto place = [&](const BlockPtr& b, QSizeF size, double x, double scale) {
        const double y = rect.top() + verticalOffset(_valign, rect.height(), size.height() * scale);
        painter.save();
        painter.translate(x, y);
        painter.scale(scale, scale);
        b->paint(painter, QRectF(QPointF(0, 0), size));
        painter.restore();
    };
    place(_left, l.left, rect.left(), k);
    place(_middle, l.middle, rect.left() + l.left.width() * k + gap, k * l.middleScale);
    place(_right, l.right, rect.right() - l.right.width() * k, k);
}

// ---- fit

QSizeF FitBlock::measure(double maxWidth) const {
    const QSizeF n = _child->measure(kUnbounded);
    const double k = n.width() > maxWidth && n.width() > 0 ? maxWidth / n.width() : 1.0;
    return {_align == HAlign::Stretch ? maxWidth : n.width() * k, n.height() * k};
}

void FitBlock::paint(QPainter& painter, const QRectF& rect) const {
    const QSizeF n = _child->measure(kUnbounded);
    const double k = n.width() > rect.width() && n.width() > 0 ? rect.width() / n.width() : 1.0;
    const QRectF target = placed(rect, n.width() * k, _align == HAlign::Stretch ? HAlign::Center : _align);
    painter.save();
    painter.translate(target.left(), rect.top());
    painter.scale(k, k);
    _child->paint(painter, QRectF(QPointF(0, 0), n));
    painter.restore();
}

// ---- box

BoxBlock::BoxBlock(BlockPtr child, const BoxStyle& style) : _child(std::move(child)), _style(style) {}

double BoxBlock::innerWidth(double outerWidth) const {
    const auto& s = _style;
    return std::max(0.0, outerWidth - s.margin.left() - s.margin.right() - s.padding.left() - s.padding.right() -
                             2 * s.borderWidth);
}

QSizeF BoxBlock::measure(double maxWidth) const {
    const auto& s = _style;
    const double outer = s.width > 0 ? std::min(s.width, maxWidth) : maxWidth;
    const QSizeF child = _child ? _child->measure(innerWidth(outer)) : QSizeF();
    const double chrome = s.margin.left() + s.margin.right() + s.padding.left() + s.padding.right() + 2 * s.borderWidth;
    double w = s.width > 0 || s.childAlign == HAlign::Stretch ? outer : child.width() + chrome;
    w = std::min(std::max(w, s.minWidth), maxWidth);
    const double innerH = s.height > 0 ? s.height : std::max(s.minHeight, child.height());
    return {w, innerH + s.margin.top() + s.margin.bottom() + s.padding.top() + s.padding.bottom() + 2 * s.borderWidth};
}

void BoxBlock::paint(QPainter& painter, const QRectF& rect) const {
    const auto& s = _style;
    const QRectF frame = rect.marginsRemoved(s.margin);
    const QRectF stroke = frame.adjusted(s.borderWidth / 2, s.borderWidth / 2, -s.borderWidth / 2, -s.borderWidth / 2);
    painter.save();
    if (s.background.alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(s.background);
        if (s.radius > 0) painter.drawRoundedRect(frame, s.radius, s.radius);
        else painter.drawRect(frame);
    }
    if (s.borderWidth > 0) {
        painter.setPen(linePen(s.borderColor, s.borderWidth, s.borderStyle));
        painter.setBrush(Qt::NoBrush);
        if (s.radius > 0) painter.drawRoundedRect(stroke, s.radius, s.radius);
        else painter.drawRect(stroke);
    }
    painter.restore();
    if (!_child) return;
    const QRectF inner = frame.adjusted(s.borderWidth + s.padding.left(), s.borderWidth + s.padding.top(),
                                        -(s.borderWidth + s.padding.right()), -(s.borderWidth + s.padding.bottom()));
    const QSizeF child = _child->measure(inner.width());
    QRectF area = placed(QRectF(inner.left(), inner.top(), inner.width(), child.height()), child.width(), s.childAlign);
    painter.save();
    if (s.clip) painter.setClipRect(inner, Qt::IntersectClip);
    _child->paint(painter, area);
    painter.restore();
}

// ---- rule

RuleBlock::RuleBlock(double height, double thickness, const QColor& color, double width, LineStyle style)
    : _height(height), _thickness(thickness), _width(width), _color(color), _style(style) {}

QSizeF RuleBlock::measure(double maxWidth) const { return {_width > 0 ? std::min(_width, maxWidth) : maxWidth, _height}; }

void RuleBlock::paint(QPainter& painter, const QRectF& rect) const {
    const double y = rect.top() + _height / 2;
    strokeLine(painter, QPointF(rect.left(), y), QPointF(rect.right(), y), _thickness, _color, _style);
}

// ---- halves

void HalvesBarBlock::paint(QPainter& painter, const QRectF& rect) const {
    const double x = rect.center().x();
    strokeLine(painter, QPointF(x, rect.center().y() - 6), QPointF(x, rect.center().y() + 6), 1, Qt::black,
               LineStyle::Solid);
}

BlockPtr barredHalves(BlockPtr right, BlockPtr left) {
    auto row = std::make_shared<RowBlock>(Qt::RightToLeft, 0, VAlign::Center);
    row->flex(std::move(right)).fixed(std::make_shared<HalvesBarBlock>(), HalvesBarBlock::kWidth).flex(std::move(left));
    return row;
}

// ---- shorthands

BlockPtr text(const DocFont& font, const QString& t, const TextStyle& style) {
    return std::make_shared<TextBlock>(font, t, style);
}
BlockPtr spacer(double height) { return std::make_shared<SpacerBlock>(height); }
BlockPtr box(BlockPtr child, const BoxStyle& style) { return std::make_shared<BoxBlock>(std::move(child), style); }
BlockPtr fit(BlockPtr child, HAlign align) { return std::make_shared<FitBlock>(std::move(child), align); }
BlockPtr rule(double height, double thickness, const QColor& color, double width, LineStyle style) {
    return std::make_shared<RuleBlock>(height, thickness, color, width, style);
}

}  // namespace korvi::doc
