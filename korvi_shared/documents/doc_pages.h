#pragma once
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/doc_table.h"

#include <QByteArray>
#include <QPageSize>
#include <functional>

namespace korvi::doc {

// A roll page of fixed width whose height follows its content: one page however long.
class RollDocument {
public:
    // `insets` lie inside the margins around the centred content column.
    RollDocument(double pageWidth, const QMarginsF& margins, const QMarginsF& insets);
    double contentWidth() const;
    double pageWidth() const { return _pageWidth; }
    RollDocument& add(BlockPtr block, HAlign align = HAlign::Center, double spaceBefore = 0);
    QByteArray render() const;

private:
    double _pageWidth;
    QMarginsF _margins, _insets;
    ColumnBlock _column;
};

class PageStream;
class DocumentProgress;

// Pages of a fixed size over which the body flows: blocks go whole onto a page, tables break
// between rows and repeat their header row.
class FlowDocument {
public:
    // From 1; null: none. The page count is 0 while the pages are laid out: a header's height
    // must not depend on it.
    using HeaderFn = std::function<BlockPtr(int pageNumber, int pageCount)>;
    using FooterFn = std::function<BlockPtr(int pageNumber, int pageCount)>;  // same height on every page
    using AddFn = std::function<void(BlockPtr block, double spaceBefore, HAlign align)>;
    // A body made on demand: it hands its blocks to `add` in order.
    using BodyFn = std::function<void(const AddFn& add)>;

    FlowDocument(const QPageSize& pageSize, const QMarginsF& margins);
    void setHeader(HeaderFn header) { _header = std::move(header); }
    void setFooter(FooterFn footer) { _footer = std::move(footer); }
    // A block that stands once, at the foot of the last page above the footer (a document's
    // totals): the body ends above it, or it goes whole onto a page of its own after the body.
    void setClosing(BlockPtr closing) { _closing = std::move(closing); }
    FlowDocument& add(BlockPtr block, double spaceBefore = 0, HAlign align = HAlign::Stretch);
    QByteArray render() const;
    int pageCount() const;

    // A long body written page by page into `stream`, the blocks added here ignored: `body` is
    // run twice, once to count the pages (each page's blocks let go as it fills) and once to
    // draw them, so only one page's blocks are held at a time. The progress counts table rows.
    // Written to a file, the first page is also laid out and written alone before the count, its
    // footer given a page count of 0.
    void stream(PageStream& stream, DocumentProgress* progress, const BodyFn& body) const;

    struct Placement {
        BlockPtr block;
        std::shared_ptr<const TableBlock> table;
        int row = -1;  // -1 with a table: its header row
        QRectF rect;
        QVector<double> widths;
    };

private:
    class Layout;
    QVector<QVector<Placement>> paginate() const;
    QSizeF pageSizePt() const;
    void paintPage(QPainter& painter, int page, int count, const QVector<Placement>& placements) const;

    struct Item {
        BlockPtr block;
        double spaceBefore;
        HAlign align;
    };
    QPageSize _pageSize;
    QMarginsF _margins;
    HeaderFn _header;
    FooterFn _footer;
    BlockPtr _closing;
    QVector<Item> _items;
};

// Pages of a fixed size laid out one by one: each page's top part from the top of its text
// area, its foot at the bottom; what does not fit is cut at the margins and above the foot.
class PageSetDocument {
public:
    PageSetDocument(const QPageSize& pageSize, const QMarginsF& margins);
    void addPage(BlockPtr top, BlockPtr foot);
    int pageCount() const { return int(_pages.size()); }
    QByteArray render() const;

private:
    QPageSize _pageSize;
    QMarginsF _margins;
    QVector<std::pair<BlockPtr, BlockPtr>> _pages;
};

// One page of a page set: `top` from the top of the text area, cut above `foot`, which stands
// at the bottom.
void paintSetPage(QPainter& painter, const QPageSize& pageSize, const QMarginsF& margins, const BlockPtr& top,
                  const BlockPtr& foot);

// "n / N", centred: the usual page-number footer.
FlowDocument::FooterFn pageNumberFooter(const DocFont& font, double size, const QColor& color);

// Writes a finished document into the application-support folder, replacing a file of that
// name only once the new bytes are complete. Returns the path; throws on failure.
QString writeDocumentFile(const QString& fileName, const QByteArray& pdf);

}  // namespace korvi::doc
