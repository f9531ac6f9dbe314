#pragma once
// One table flowing over pages under a heading on every page, as a FlowDocument holding that
// table lays it out, but written page by page as its rows arrive: only the rows of the page
// being filled are in memory. The rows' heights are known ahead, so the heading can name the
// final page count from the first page on.
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/doc_table.h"
#include "korvi_shared/documents/page_stream.h"

#include <QPageSize>

#include <functional>
#include <memory>

namespace korvi::doc {

class TableStream {
public:
    // From 1; `pageCount` 0 while measuring (the heading's height must not depend on it).
    using Heading = std::function<BlockPtr(int page, int pageCount)>;
    // A table of the columns and style with its header row set, and no rows.
    using NewTable = std::function<std::shared_ptr<TableBlock>()>;

    TableStream(PageStream& stream, const QPageSize& pageSize, const QMarginsF& margins, Heading heading, NewTable newTable);

    // The pages that rows of these heights take, in order.
    int countPages(qint64 rows, const std::function<double(qint64 row)>& heightOf) const;
    // The height the row takes in the table.
    double heightOf(const TableBlock::Row& cells, const RowLook& look) const;

    // Lays the rows out as they come, the heading naming `pageCount` pages.
    void begin(int pageCount);
    void add(TableBlock::Row cells, const RowLook& look = {});
    void finish();

private:
    void startPage();
    void writePage();

    PageStream& _stream;
    QPageSize _pageSize;
    QMarginsF _margins;
    Heading _heading;
    NewTable _newTable;
    double _width, _top, _bottom, _x;
    QVector<double> _widths;
    double _headerHeight;
    bool _repeatHeader;
    int _pageCount = 0;
    int _page = 0;
    double _y = 0;
    std::shared_ptr<TableBlock> _probe, _table;
    QVector<double> _rowsY;
};

}  // namespace korvi::doc
