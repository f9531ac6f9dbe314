#pragma once
#include "korvi_shared/documents/doc_block.h"

namespace korvi::doc {

struct TableColumn {
    double share = 1;      // weight when the columns share the width
    double minWidth = 0;   // when columns take their widest cell
    bool fixed = false;    // exactly minWidth, whatever its cells hold (before scaling)
};

struct TableStyle {
    // false: the columns share the width by weight; true: each takes its widest cell (at least
    // minWidth) and all are scaled down together when they are wider than the space.
    bool widest = false;
    bool fillWidth = false;  // with `widest`: narrower columns are widened together to fill the space
    bool fillByShare = false;  // with `fillWidth`: the space left is shared out by the columns' shares
    QMarginsF cellPadding;
    VAlign cellAlign = VAlign::Center;
    bool fillHeaderCells = false;  // header cells take the full row height (framed cells line up)
    QColor headerBackground = Qt::transparent;
    double rowFrameWidth = 0;  // frame around every body row (and the header row with frameHeader)
    bool frameHeader = false;
    QColor rowFrameColor = Qt::black;
    LineStyle rowFrameStyle = LineStyle::Solid;
    QVector<int> verticalRules;  // boundaries k (between columns k-1 and k) set off in body rows
    double rowRuleWidth = 0;     // a line under every body row
    QColor rowRuleColor = Qt::black;
    QColor stripeBackground = Qt::transparent;  // behind the first, third, fifth … body row
    bool repeatHeader = true;    // on every page the table runs over
};

// What one row may set apart from the table's style.
struct RowLook {
    double minHeight = 0;  // padding included; taller only when a cell needs it
    QColor background = Qt::transparent;  // over any stripe
};

// Columns listed from the left; a table is never mirrored. Pages break between rows.
class TableBlock : public Block {
public:
    using Row = QVector<BlockPtr>;
    TableBlock(QVector<TableColumn> columns, const TableStyle& style);
    void setHeader(Row cells, const RowLook& look = {});
    void addRow(Row cells, const RowLook& look = {});

    QSizeF measure(double maxWidth) const override;
    void paint(QPainter& painter, const QRectF& rect) const override;

    // What page layout needs.
    QVector<double> columnWidths(double maxWidth) const;
    void capWidest(QVector<double>& widths, double maxWidth) const;
    bool hasHeader() const { return !_header.isEmpty(); }
    bool repeatsHeader() const { return _style.repeatHeader; }
    int rowCount() const { return int(_rows.size()); }
    double headerHeight(const QVector<double>& widths) const;
    double rowHeight(int row, const QVector<double>& widths) const;
    // The height a row of these cells would take.
    double heightOf(const Row& cells, const RowLook& look, const QVector<double>& widths) const;
    void paintHeader(QPainter& painter, QPointF topLeft, const QVector<double>& widths) const;
    void paintRow(QPainter& painter, int row, QPointF topLeft, const QVector<double>& widths) const;

private:
    double cellsHeight(const Row& cells, const QVector<double>& widths) const;
    void paintFrame(QPainter& painter, const QRectF& r, const QVector<double>& widths) const;
    void paintCells(QPainter& painter, const Row& cells, QPointF topLeft, const QVector<double>& widths, double height,
                    bool fill) const;
    QVector<TableColumn> _columns;
    TableStyle _style;
    Row _header;
    RowLook _headerLook;
    QVector<Row> _rows;
    QVector<RowLook> _looks;
};

}  // namespace korvi::doc
