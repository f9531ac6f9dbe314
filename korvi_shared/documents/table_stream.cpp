/*
 * Breaks one table into pages while holding just the rows of the current page. The constructor
 * measures heading, columns and header on an empty probe table; countPages then runs the breaks on
 * heights alone, giving the total that begin needs. After begin, add writes a page out whenever
 * the next row does not fit, and finish writes the last one. The break tests in countPages and add
 * must stay the same, or the headings name a wrong total.
 */
#include "korvi_shared/documents/table_stream.h"

#include <QPainter>

#include <numeric>

namespace korvi::doc {

TableStream::TableStream(PageStream& stream, const QPageSize& pageSize, const QMarginsF& margins, Heading heading,
                         NewTable newTable)
    : _stream(stream), _pageSize(pageSize), _margins(margins), _heading(std::move(heading)), _newTable(std::move(newTable)) {
    const QSizeF page(_pageSize.sizePoints());
    _width = page.width() - _margins.left() - _margins.right();
    // Page 1's heading sets the top for all pages, so later headings must not be taller.
    _top = _margins.top() + _heading(1, 0)->measure(_width).height();
    _bottom = page.height() - _margins.bottom();
    _probe = _newTable();
    _widths = _probe->columnWidths(_width);
    _headerHeight = _probe->headerHeight(_widths);
    _repeatHeader = _probe->repeatsHeader();
    const double tw = std::accumulate(_widths.begin(), _widths.end(), 0.0);
    _x = _margins.left() + _width - tw;  // pages run right to left
}

double TableStream::heightOf(const TableBlock::Row& cells, const RowLook& look) const {
    return _probe->heightOf(cells, look, _widths);
}

// The same breaks as a flowing document's: a row that does not fit starts a new page, unless
// it would be the first row under the header there anyway.
int TableStream::countPages(qint64 rows, const std::function<double(qint64)>& heightOf) const {
    int pages = 1;
    double y = _top + _headerHeight;
    bool rowOnPage = false;
    for (qint64 r = 0; r < rows; ++r) {
        const double rh = heightOf(r);
        // With _top 100, a header of 20 and _bottom 700, 29 rows of 20 end exactly at 700 and the
        // 30th opens page 2. A row taller than a page stays where it is first, instead of leaving
        // an empty page before it.
        if (y + rh > _bottom && (rowOnPage || y > _top + _headerHeight + 0.01)) {
            ++pages;
            y = _top + (_repeatHeader ? _headerHeight : 0);
        }
        y += rh;
        rowOnPage = true;
    }
    return pages;
}

void TableStream::begin(int pageCount) {
    _pageCount = pageCount;
    _page = 0;
    startPage();
}

void TableStream::startPage() {
    ++_page;
    _table = _newTable();
    _rowsY.clear();
    _y = _top + (_page == 1 || _repeatHeader ? _headerHeight : 0);
}

void TableStream::add(TableBlock::Row cells, const RowLook& look) {
    const double rh = heightOf(cells, look);
    if (_y + rh > _bottom && (!_rowsY.isEmpty() || _y > _top + _headerHeight + 0.01)) {
        writePage();
        startPage();
    }
    _table->addRow(std::move(cells), look);
    _rowsY.push_back(_y);
    _y += rh;
}

void TableStream::writePage() {
    const bool header = _page == 1 || _repeatHeader;
    const BlockPtr heading = _heading(_page, _pageCount);
    // The lambda refers to this page's locals, _table and _rowsY, so it must run before startPage
    // replaces them.
    _stream.page(
        [&](QPainter& painter) {
            const double h = heading->measure(_width).height();
            heading->paint(painter, QRectF(_margins.left(), _margins.top(), _width, h));
            if (header && _table->hasHeader()) _table->paintHeader(painter, QPointF(_x, _top), _widths);
            for (int r = 0; r < _rowsY.size(); ++r) _table->paintRow(painter, r, QPointF(_x, _rowsY[r]), _widths);
        },
        _rowsY.size());
}

// Writes a page even without rows, matching countPages, which starts at 1.
void TableStream::finish() { writePage(); }

}  // namespace korvi::doc
