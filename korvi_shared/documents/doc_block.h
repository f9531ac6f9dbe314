#pragma once
// Building blocks of the printed documents. Every length is in PDF points: blocks are measured
// against the available width first, then painted into the rectangle their parent gives them.
#include "korvi_shared/documents/doc_font.h"

#include <QColor>
#include <QMarginsF>
#include <QPen>
#include <QRectF>
#include <QString>
#include <QVector>
#include <algorithm>
#include <memory>

class QPainter;
class QTextLayout;

namespace korvi::doc {

enum class HAlign { Left, Center, Right, Stretch };
enum class LineStyle { Solid, Dotted, Dashed };  // Dashed: 3 pt on, 3 pt off

class Block {
public:
    virtual ~Block() = default;
    // The size the block takes when at most `maxWidth` is available.
    virtual QSizeF measure(double maxWidth) const = 0;
    virtual void paint(QPainter& painter, const QRectF& rect) const = 0;
};
using BlockPtr = std::shared_ptr<const Block>;

// A pen of the given style; dashes keep their length in points whatever the width.
QPen linePen(const QColor& color, double width, LineStyle style);
// Draws a horizontal or vertical line of the given style between two points.
void strokeLine(QPainter& painter, QPointF from, QPointF to, double width, const QColor& color, LineStyle style);

struct TextStyle {
    double size = 12;
    QColor color = Qt::black;
    // The direction of a text without any strong letter (figures, punctuation). A text with one
    // always takes the direction of its first strong letter, so Latin names, "100%" and "+" keep
    // their order inside right-to-left cells.
    Qt::LayoutDirection direction = Qt::RightToLeft;
    HAlign align = HAlign::Center;
    int maxLines = 0;    // > 0: text beyond the last allowed line is cut with an ellipsis
    double minSize = 0;  // > 0: one line per paragraph, shrunk down to this size, then cut with an ellipsis
    double lineGap = 0;  // extra space between lines
    // One line of figures (digits, "-", "/", "."): its box hugs the figures instead of the face's
    // full line, whose room for Arabic marks above and below would make it twice as tall.
    bool figureBox = false;
};

class TextBlock : public Block {
public:
    TextBlock(const DocFont& font, const QString& text, const TextStyle& style);
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;
    const QString& text() const { return _text; }

private:
    struct Fitted {
        QString text;
        double size;
    };
    // `laid`: the layout made on the way when the text stands as it is, laid out at `width`.
    Fitted fit(double width, std::unique_ptr<QTextLayout>* laid = nullptr, QSizeF* laidSize = nullptr) const;
    DocFont _font;
    QString _text;
    TextStyle _style;
    // Layouts are asked for the same widths again and again (natural, then the one given):
    // the last two answers are kept.
    struct Measured {
        double width = -1;
        QSizeF size;
    };
    mutable Measured _measured[2];
    mutable int _nextSlot = 0;
};

// Blocks stacked from top to bottom, each placed by its own alignment.
class ColumnBlock : public Block {
public:
    ColumnBlock& add(BlockPtr block, HAlign align = HAlign::Center, double spaceBefore = 0);
    ColumnBlock& space(double height);
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;
    bool isEmpty() const { return _items.isEmpty(); }

private:
    struct Item {
        BlockPtr block;
        HAlign align;
        double spaceBefore;
    };
    QVector<Item> _items;
};

enum class VAlign { Top, Center, Bottom };

// Pieces side by side. Left to right the first piece stands at the left edge; right to left
// it stands at the right edge.
class RowBlock : public Block {
public:
    explicit RowBlock(Qt::LayoutDirection direction = Qt::LeftToRight, double gap = 0, VAlign valign = VAlign::Center);
    RowBlock& natural(BlockPtr block);           // as wide as it needs
    RowBlock& fixed(BlockPtr block, double width);  // exactly this wide
    RowBlock& flex(BlockPtr block, double weight = 1);  // shares what is left
    RowBlock& spacer(double width);
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    enum class Kind { Natural, Fixed, Flex };
    struct Item {
        BlockPtr block;
        Kind kind;
        double value;
    };
    QVector<double> widths(double width, bool* fills) const;
    QVector<Item> _items;
    Qt::LayoutDirection _direction;
    double _gap;
    VAlign _valign;
};

// Three pieces over the full width: one at each edge, the middle one in between, the free
// space shared equally by the two gaps. The edge pieces (labels) keep their natural lines; a
// middle piece too wide for the space between them shrinks a little and then wraps there between
// its words, so a long value grows its own row downwards instead of shrinking the labels. Only
// when the labels leave too little room, or the value is one word too long to shrink alone, are
// all three scaled down alike.
class SpreadRowBlock : public Block {
public:
    SpreadRowBlock(BlockPtr left, BlockPtr middle, BlockPtr right, double minGap = 4, VAlign valign = VAlign::Center);
    // The width of the middle piece's widest word at its own size; without it the middle piece
    // counts as one word (an amount), which shrinks rather than wraps.
    void setMiddleWidestWord(double width) { _middleWord = width; }
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    struct Layout {
        QSizeF left, middle, right;
        double scale;        // of the whole row
        double middleScale;  // of the value alone
    };
    Layout layout(double width) const;
    BlockPtr _left, _middle, _right;
    double _minGap;
    double _middleWord = -1;
    VAlign _valign;
};

// Its child at natural size, or scaled down as a whole to the width available.
class FitBlock : public Block {
public:
    explicit FitBlock(BlockPtr child, HAlign align = HAlign::Center) : _child(std::move(child)), _align(align) {}
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    BlockPtr _child;
    HAlign _align;
};

struct BoxStyle {
    QMarginsF margin;   // outside the frame
    QMarginsF padding;  // inside the frame
    double borderWidth = 0;
    QColor borderColor = Qt::black;
    LineStyle borderStyle = LineStyle::Solid;
    double radius = 0;
    QColor background = Qt::transparent;
    double width = 0;      // > 0: outer width, at most what is available
    double minWidth = 0;   // outer
    double height = 0;     // > 0: inner height
    double minHeight = 0;  // inner; the child at the top of it
    HAlign childAlign = HAlign::Stretch;
    bool clip = false;     // cut whatever the child draws outside the box
};

// A child inside margins, an optional frame and background, and padding.
class BoxBlock : public Block {
public:
    BoxBlock(BlockPtr child, const BoxStyle& style);
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    double innerWidth(double outerWidth) const;
    BlockPtr _child;
    BoxStyle _style;
};

// A horizontal line centred in a band of the given height.
class RuleBlock : public Block {
public:
    RuleBlock(double height, double thickness, const QColor& color, double width = 0, LineStyle style = LineStyle::Solid);
    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

private:
    double _height, _thickness, _width;
    QColor _color;
    LineStyle _style;
};

class SpacerBlock : public Block {
public:
    explicit SpacerBlock(double height, double width = 0) : _height(height), _width(width) {}
    QSizeF measure(double maxWidth) const override { return {qMin(_width, maxWidth), _height}; }
    void paint(QPainter&, const QRectF&) const override {}

private:
    double _height, _width;
};

// A vertical bar 1 pt wide and 12 pt high, 10 pt clear on each side.
class HalvesBarBlock : public Block {
public:
    static constexpr double kWidth = 21;
    QSizeF measure(double maxWidth) const override { return {std::min(kWidth, maxWidth), 12}; }
    void paint(QPainter& painter, const QRectF& rect) const override;
};

// Two halves of a line, the first at the right, with the bar between them.
BlockPtr barredHalves(BlockPtr right, BlockPtr left);

// The direction of the text's first strong letter, else `fallback`.
Qt::LayoutDirection directionOf(const QString& text, Qt::LayoutDirection fallback);

// The one size at which every text fits `width` on one line: `size`, or smaller so that the
// widest text fits. A column's figures all take it, so the column prints at one size.
double commonFitSize(const DocFont& font, const QStringList& texts, double size, double width);

// The width of the widest word of the texts at `size`: what a column that wraps between words needs.
double widestWord(const DocFont& font, const QStringList& texts, double size);

// Shorthands for building documents.
BlockPtr text(const DocFont& font, const QString& text, const TextStyle& style);
BlockPtr spacer(double height);
BlockPtr box(BlockPtr child, const BoxStyle& style);
BlockPtr fit(BlockPtr child, HAlign align = HAlign::Center);
BlockPtr rule(double height, double thickness, const QColor& color, double width = 0,
              LineStyle style = LineStyle::Solid);

}  // namespace korvi::doc
