#include "korvi_shared/documents/doc_table.h"

#include <QPainter>
#include <algorithm>
#include <numeric>

namespace korvi::doc {
namespace {
constexpr double kUnbounded = 100000.0;
}

TableBlock::TableBlock(QVector<TableColumn> columns, const TableStyle& style)
    : _columns(std::move(columns)), _style(style) {}

void TableBlock::setHeader(Row cells, const RowLook& look) {
    cells.resize(_columns.size());
    _header = std::move(cells);
    _headerLook = look;
}

void TableBlock::addRow(Row cells, const RowLook& look) {
    cells.resize(_columns.size());
    _rows.push_back(std::move(cells));
    _looks.push_back(look);
}

// Too wide together: the columns narrower than the width left to share keep their widest cell
// whole (figures, short headers), and the widest ones are cut to one common width, where their
// text wraps between words.
void TableBlock::capWidest(QVector<double>& w, double maxWidth) const {
    const int n = int(w.size());
    double fixedWidth = 0;
    QVector<double> flexible;
    for (int i = 0; i < n; ++i) {
        if (_columns[i].fixed) fixedWidth += w[i];
        else flexible << w[i];
    }
    std::sort(flexible.begin(), flexible.end());
    double left = std::max(0.0, maxWidth - fixedWidth), cap = 0;
    for (int k = 0; k < flexible.size(); ++k) {
        cap = left / double(flexible.size() - k);
        if (flexible[k] > cap) break;
        left -= flexible[k];
        cap = flexible[k];
    }
    for (int i = 0; i < n; ++i)
        if (!_columns[i].fixed) w[i] = std::min(w[i], cap);
}

QVector<double> TableBlock::columnWidths(double maxWidth) const {
    const int n = int(_columns.size());
    QVector<double> w(n, 0.0);
    if (!_style.widest) {
        double shares = 0;
        for (const auto& c : _columns) shares += c.share;
        for (int i = 0; i < n; ++i) w[i] = shares > 0 ? maxWidth * _columns[i].share / shares : maxWidth / n;
        return w;
    }
    const double pad = _style.cellPadding.left() + _style.cellPadding.right();
    auto widen = [&](const Row& cells) {
        for (int i = 0; i < n; ++i) {
            if (_columns[i].fixed || !cells[i]) continue;
            w[i] = std::max(w[i], cells[i]->measure(kUnbounded).width() + pad);
        }
    };
    if (hasHeader()) widen(_header);
    for (const Row& r : _rows) widen(r);
    for (int i = 0; i < n; ++i) w[i] = _columns[i].fixed ? _columns[i].minWidth : std::max(w[i], _columns[i].minWidth);
    const double total = std::accumulate(w.begin(), w.end(), 0.0);
    if (total > maxWidth && total > 0) {
        capWidest(w, maxWidth);
    } else if (_style.fillWidth && _style.fillByShare) {
        double shares = 0;
        for (const auto& c : _columns) shares += c.share;
        for (int i = 0; i < n && shares > 0; ++i) w[i] += (maxWidth - total) * _columns[i].share / shares;
    } else if (_style.fillWidth && total > 0) {
        for (double& x : w) x *= maxWidth / total;
    }
    return w;
}

double TableBlock::cellsHeight(const Row& cells, const QVector<double>& widths) const {
    const double padX = _style.cellPadding.left() + _style.cellPadding.right();
    double h = 0;
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i]) h = std::max(h, cells[i]->measure(std::max(0.0, widths[i] - padX)).height());
    }
    return h + _style.cellPadding.top() + _style.cellPadding.bottom();
}

double TableBlock::headerHeight(const QVector<double>& widths) const {
    return hasHeader() ? std::max(_headerLook.minHeight, cellsHeight(_header, widths)) : 0;
}

double TableBlock::rowHeight(int row, const QVector<double>& widths) const { return heightOf(_rows[row], _looks[row], widths); }

double TableBlock::heightOf(const Row& cells, const RowLook& look, const QVector<double>& widths) const {
    return std::max(look.minHeight, cellsHeight(cells, widths));
}

void TableBlock::paintCells(QPainter& painter, const Row& cells, QPointF topLeft, const QVector<double>& widths,
                            double height, bool fill) const {
    const auto& p = _style.cellPadding;
    double x = topLeft.x();
    for (int i = 0; i < cells.size(); ++i) {
        if (cells[i]) {
            const double innerW = std::max(0.0, widths[i] - p.left() - p.right());
            const double innerH = height - p.top() - p.bottom();
            const double h = fill ? innerH : cells[i]->measure(innerW).height();
            double y = topLeft.y() + p.top();
            if (_style.cellAlign == VAlign::Center) y += (innerH - h) / 2;
            else if (_style.cellAlign == VAlign::Bottom) y += innerH - h;
            cells[i]->paint(painter, QRectF(x + p.left(), y, innerW, h));
        }
        x += widths[i];
    }
}

void TableBlock::paintHeader(QPainter& painter, QPointF topLeft, const QVector<double>& widths) const {
    if (!hasHeader()) return;
    const double h = headerHeight(widths);
    const double w = std::accumulate(widths.begin(), widths.end(), 0.0);
    const QColor background = _headerLook.background.alpha() > 0 ? _headerLook.background : _style.headerBackground;
    if (background.alpha() > 0) painter.fillRect(QRectF(topLeft, QSizeF(w, h)), background);
    paintCells(painter, _header, topLeft, widths, h, _style.fillHeaderCells);
    if (_style.frameHeader) paintFrame(painter, QRectF(topLeft, QSizeF(w, h)), widths);
}

void TableBlock::paintFrame(QPainter& painter, const QRectF& r, const QVector<double>& widths) const {
    if (_style.rowFrameWidth <= 0) return;
    const double f = _style.rowFrameWidth / 2;
    const QRectF s = r.adjusted(f, f, -f, -f);
    const auto line = [&](QPointF a, QPointF b) {
        strokeLine(painter, a, b, _style.rowFrameWidth, _style.rowFrameColor, _style.rowFrameStyle);
    };
    line(s.topLeft(), s.topRight());
    line(s.bottomLeft(), s.bottomRight());
    line(s.topLeft(), s.bottomLeft());
    line(s.topRight(), s.bottomRight());
    double x = r.left();
    for (int k = 0; k < widths.size(); ++k) {
        if (k > 0 && _style.verticalRules.contains(k)) line(QPointF(x, s.top()), QPointF(x, s.bottom()));
        x += widths[k];
    }
}

void TableBlock::paintRow(QPainter& painter, int row, QPointF topLeft, const QVector<double>& widths) const {
    const double h = rowHeight(row, widths);
    const double w = std::accumulate(widths.begin(), widths.end(), 0.0);
    const QRectF r(topLeft, QSizeF(w, h));
    if (row % 2 == 0 && _style.stripeBackground.alpha() > 0) painter.fillRect(r, _style.stripeBackground);
    if (_looks[row].background.alpha() > 0) painter.fillRect(r, _looks[row].background);
    paintCells(painter, _rows[row], topLeft, widths, h, false);
    paintFrame(painter, r, widths);
    if (_style.rowRuleWidth > 0) {
        const double y = r.bottom() - _style.rowRuleWidth / 2;
        strokeLine(painter, QPointF(r.left(), y), QPointF(r.right(), y), _style.rowRuleWidth, _style.rowRuleColor,
                   LineStyle::Solid);
    }
}

QSizeF TableBlock::measure(double maxWidth) const {
    const QVector<double> w = columnWidths(maxWidth);
    double h = headerHeight(w);
    for (int i = 0; i < rowCount(); ++i) h += rowHeight(i, w);
    return {std::accumulate(w.begin(), w.end(), 0.0), h};
}

void TableBlock::paint(QPainter& painter, const QRectF& rect) const {
    const QVector<double> w = columnWidths(rect.width());
    QPointF at = rect.topLeft();
    paintHeader(painter, at, w);
    at.ry() += headerHeight(w);
    for (int i = 0; i < rowCount(); ++i) {
        paintRow(painter, i, at, w);
        at.ry() += rowHeight(i, w);
    }
}

}  // namespace korvi::doc
