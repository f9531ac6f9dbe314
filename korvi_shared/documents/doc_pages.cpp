#include "korvi_shared/documents/doc_pages.h"

#include "korvi_shared/documents/page_stream.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"

#include <QPainter>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>

namespace korvi::doc {
namespace {

// Pages of one size on white; `paintPage` draws page n (from 0) of `count`.
QByteArray paginatedPdf(const QPageSize& size, int count, const std::function<void(QPainter&, int)>& paintPage) {
    QByteArray bytes;
    PageStream stream(&bytes, size, nullptr);
    for (int p = 0; p < count; ++p) stream.page([&](QPainter& painter) { paintPage(painter, p); });
    stream.finish();
    return bytes;
}

}  // namespace

// ---- roll

RollDocument::RollDocument(double pageWidth, const QMarginsF& margins, const QMarginsF& insets)
    : _pageWidth(pageWidth), _margins(margins), _insets(insets) {}

double RollDocument::contentWidth() const {
    return _pageWidth - _margins.left() - _margins.right() - _insets.left() - _insets.right();
}

RollDocument& RollDocument::add(BlockPtr block, HAlign align, double spaceBefore) {
    _column.add(std::move(block), align, spaceBefore);
    return *this;
}

QByteArray RollDocument::render() const {
    const double width = contentWidth();
    const double contentHeight = _column.measure(width).height();
    const double height = std::ceil(_margins.top() + _insets.top() + contentHeight + _insets.bottom() + _margins.bottom());
    QByteArray bytes;
    PageStream stream(&bytes, QPageSize(QSizeF(_pageWidth, height), QPageSize::Point, QString(), QPageSize::ExactMatch), nullptr);
    stream.page([&](QPainter& painter) {
        _column.paint(painter, QRectF(_margins.left() + _insets.left(), _margins.top() + _insets.top(), width, contentHeight));
    });
    stream.finish();
    return bytes;
}

// ---- flowing pages

FlowDocument::FlowDocument(const QPageSize& pageSize, const QMarginsF& margins) : _pageSize(pageSize), _margins(margins) {}

FlowDocument& FlowDocument::add(BlockPtr block, double spaceBefore, HAlign align) {
    _items.push_back({std::move(block), spaceBefore, align});
    return *this;
}

QSizeF FlowDocument::pageSizePt() const { return QSizeF(_pageSize.sizePoints()); }

// Places blocks onto pages one after the other; each page is handed on once the next begins.
class FlowDocument::Layout {
public:
    using PageDone = std::function<void(QVector<Placement>&& placements)>;

    Layout(const FlowDocument& doc, PageDone done) : _doc(doc), _done(std::move(done)) {
        const QSizeF page = doc.pageSizePt();
        _width = page.width() - doc._margins.left() - doc._margins.right();
        const double footerH = doc._footer ? doc._footer(1, 1)->measure(_width).height() : 0;
        _bottom = page.height() - doc._margins.bottom() - footerH;
        newPage();
    }

    void add(const BlockPtr& block, double spaceBefore, HAlign align) {
        const double space = _y > _top ? spaceBefore : 0;
        if (auto table = std::dynamic_pointer_cast<const TableBlock>(block)) {
            const QVector<double> widths = table->columnWidths(_width);
            const double tw = std::accumulate(widths.begin(), widths.end(), 0.0);
            const double x = xFor(tw, align);
            const double hh = table->headerHeight(widths);
            const double first = table->rowCount() > 0 ? table->rowHeight(0, widths) : 0;
            if (_y > _top && _y + space + hh + first > _bottom) newPage();
            else _y += space;
            auto placeHeader = [&] {
                if (!table->hasHeader()) return;
                _page.push_back({nullptr, table, -1, QRectF(x, _y, tw, hh), widths});
                _y += hh;
            };
            placeHeader();
            for (int r = 0; r < table->rowCount(); ++r) {
                const double rh = table->rowHeight(r, widths);
                const bool rowOnPage = !_page.isEmpty() && _page.back().table == table && _page.back().row >= 0;
                if (_y + rh > _bottom && (rowOnPage || _y > _top + hh + 0.01)) {
                    newPage();
                    if (table->repeatsHeader()) placeHeader();
                }
                _page.push_back({nullptr, table, r, QRectF(x, _y, tw, rh), widths});
                _y += rh;
            }
            return;
        }
        const QSizeF size = block->measure(_width);
        const double w = align == HAlign::Stretch ? _width : size.width();
        if (_y > _top && _y + space + size.height() > _bottom) newPage();
        else _y += space;
        _page.push_back({block, nullptr, -1, QRectF(xFor(w, align), _y, w, size.height()), {}});
        _y += size.height();
    }

    void finish() {
        if (_doc._closing) {
            const double h = _doc._closing->measure(_width).height();
            if (_y > _top && _y + h > _bottom) newPage();
            _page.push_back({_doc._closing, nullptr, -1, QRectF(_doc._margins.left(), std::max(_y, _bottom - h), _width, h), {}});
        }
        _done(std::move(_page));
        _page.clear();
    }

private:
    void newPage() {
        if (_pages > 0) _done(std::move(_page));
        _page.clear();
        ++_pages;
        const BlockPtr header = _doc._header ? _doc._header(_pages, 0) : nullptr;
        _top = _doc._margins.top() + (header ? header->measure(_width).height() : 0);
        _y = _top;
    }

    double xFor(double w, HAlign align) const {
        // Pages run right to left: a block narrower than the text area starts at the right.
        if (align == HAlign::Left) return _doc._margins.left();
        if (align == HAlign::Center) return _doc._margins.left() + (_width - w) / 2;
        return _doc._margins.left() + _width - w;
    }

    const FlowDocument& _doc;
    PageDone _done;
    double _width = 0, _bottom = 0, _top = 0, _y = 0;
    int _pages = 0;
    QVector<Placement> _page;
};

QVector<QVector<FlowDocument::Placement>> FlowDocument::paginate() const {
    QVector<QVector<Placement>> pages;
    Layout layout(*this, [&pages](QVector<Placement>&& page) { pages.push_back(std::move(page)); });
    for (const Item& item : _items) layout.add(item.block, item.spaceBefore, item.align);
    layout.finish();
    return pages;
}

int FlowDocument::pageCount() const { return int(paginate().size()); }

void FlowDocument::paintPage(QPainter& painter, int p, int count, const QVector<Placement>& placements) const {
    const QSizeF page = pageSizePt();
    const double width = page.width() - _margins.left() - _margins.right();
    if (_header) {
        if (const BlockPtr header = _header(p + 1, count)) {
            const double h = header->measure(width).height();
            header->paint(painter, QRectF(_margins.left(), _margins.top(), width, h));
        }
    }
    for (const Placement& pl : placements) {
        if (pl.block) pl.block->paint(painter, pl.rect);
        else if (pl.row < 0) pl.table->paintHeader(painter, pl.rect.topLeft(), pl.widths);
        else pl.table->paintRow(painter, pl.row, pl.rect.topLeft(), pl.widths);
    }
    if (_footer) {
        const BlockPtr footer = _footer(p + 1, count);
        const double h = footer->measure(width).height();
        footer->paint(painter, QRectF(_margins.left(), page.height() - _margins.bottom() - h, width, h));
    }
}

QByteArray FlowDocument::render() const {
    const auto pages = paginate();
    const int count = int(pages.size());
    return paginatedPdf(_pageSize, count, [&](QPainter& painter, int p) { paintPage(painter, p, count, pages[p]); });
}

void FlowDocument::stream(PageStream& stream, DocumentProgress* progress, const BodyFn& body) const {
    const auto rowsOn = [](const QVector<Placement>& page) {
        return qint64(std::count_if(page.begin(), page.end(), [](const Placement& pl) { return pl.table && pl.row >= 0; }));
    };
    // The first page ahead of the count, for the viewer while the pages are counted and drawn:
    // its footer is given no page count yet. Only the first page's blocks are built.
    if (progress && stream.writesFirstPage()) {
        struct FirstPageLaid {};
        try {
            Layout first(*this, [&](QVector<Placement>&& page) {
                stream.firstPageAhead([&](QPainter& painter) { paintPage(painter, 0, 0, page); });
                throw FirstPageLaid{};
            });
            body([&](BlockPtr block, double space, HAlign align) {
                progress->throwIfCancelled();
                first.add(block, space, align);
            });
            first.finish();
        } catch (const FirstPageLaid&) {
        }
    }
    int count = 0;
    qint64 rows = 0;
    {
        Layout counting(*this, [&](QVector<Placement>&& page) {
            ++count;
            rows += rowsOn(page);
            if (progress) progress->pageCounted();
        });
        body([&](BlockPtr block, double space, HAlign align) {
            if (progress) progress->throwIfCancelled();
            counting.add(block, space, align);
        });
        counting.finish();
    }
    if (progress) progress->setTotals(count, rows);
    int written = 0;
    Layout drawing(*this, [&](QVector<Placement>&& page) {
        const int p = written++;
        stream.page([&](QPainter& painter) { paintPage(painter, p, count, page); }, rowsOn(page));
    });
    body([&](BlockPtr block, double space, HAlign align) { drawing.add(block, space, align); });
    drawing.finish();
}

// ---- pages laid out one by one

PageSetDocument::PageSetDocument(const QPageSize& pageSize, const QMarginsF& margins)
    : _pageSize(pageSize), _margins(margins) {}

void PageSetDocument::addPage(BlockPtr top, BlockPtr foot) { _pages.push_back({std::move(top), std::move(foot)}); }

QByteArray PageSetDocument::render() const {
    return paginatedPdf(_pageSize, int(_pages.size()), [&](QPainter& painter, int p) {
        paintSetPage(painter, _pageSize, _margins, _pages[p].first, _pages[p].second);
    });
}

void paintSetPage(QPainter& painter, const QPageSize& pageSize, const QMarginsF& margins, const BlockPtr& top,
                  const BlockPtr& foot) {
    const QRectF text = QRectF(QPointF(0, 0), QSizeF(pageSize.sizePoints())).marginsRemoved(margins);
    const double footHeight = foot ? foot->measure(text.width()).height() : 0;
    // The top part stops where the foot begins: cut, never drawn over it.
    painter.save();
    painter.setClipRect(text.adjusted(0, 0, 0, -footHeight));
    if (top) top->paint(painter, QRectF(text.topLeft(), QSizeF(text.width(), top->measure(text.width()).height())));
    painter.restore();
    if (foot) {
        painter.save();
        painter.setClipRect(text);
        foot->paint(painter, QRectF(text.left(), text.bottom() - footHeight, text.width(), footHeight));
        painter.restore();
    }
}

FlowDocument::FooterFn pageNumberFooter(const DocFont& font, double size, const QColor& color) {
    return [font, size, color](int n, int count) {
        TextStyle style;
        style.size = size;
        style.color = color;
        style.direction = Qt::LeftToRight;
        style.align = HAlign::Center;
        return text(font, QStringLiteral("%1 / %2").arg(n).arg(count), style);
    };
}

QString writeDocumentFile(const QString& fileName, const QByteArray& pdf) {
    const QString path = platform::appSupportFile(fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.commit())
        throw std::runtime_error("document cannot be written: " + path.toStdString());
    platform::restrictToOwner(path);
    return path;
}

}  // namespace korvi::doc
