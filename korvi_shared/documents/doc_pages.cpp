#include "korvi_shared/documents/doc_pages.h"

#include "korvi_shared/documents/page_stream.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"

#include <QPainter>
#include <QSaveFile>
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

QVector<QVector<FlowDocument::Placement>> FlowDocument::paginate() const {
    const QSizeF page = pageSizePt();
    const double width = page.width() - _margins.left() - _margins.right();
    const double footerH = _footer ? _footer(1, 1)->measure(width).height() : 0;
    const double bottom = page.height() - _margins.bottom() - footerH;
    QVector<QVector<Placement>> pages;
    double y = 0, top = 0;
    auto newPage = [&] {
        pages.push_back({});
        const BlockPtr header = _header ? _header(int(pages.size()), 0) : nullptr;
        top = _margins.top() + (header ? header->measure(width).height() : 0);
        y = top;
    };
    auto xFor = [&](double w, HAlign align) {
        // Pages run right to left: a block narrower than the text area starts at the right.
        if (align == HAlign::Left) return _margins.left();
        if (align == HAlign::Center) return _margins.left() + (width - w) / 2;
        return _margins.left() + width - w;
    };
    newPage();
    for (const Item& item : _items) {
        const double space = y > top ? item.spaceBefore : 0;
        if (const auto* table = dynamic_cast<const TableBlock*>(item.block.get())) {
            const QVector<double> widths = table->columnWidths(width);
            const double tw = std::accumulate(widths.begin(), widths.end(), 0.0);
            const double x = xFor(tw, item.align);
            const double hh = table->headerHeight(widths);
            const double first = table->rowCount() > 0 ? table->rowHeight(0, widths) : 0;
            if (y > top && y + space + hh + first > bottom) newPage();
            else y += space;
            auto placeHeader = [&] {
                if (!table->hasHeader()) return;
                pages.back().push_back({nullptr, table, -1, QRectF(x, y, tw, hh), widths});
                y += hh;
            };
            placeHeader();
            for (int r = 0; r < table->rowCount(); ++r) {
                const double rh = table->rowHeight(r, widths);
                const bool rowOnPage = !pages.back().isEmpty() && pages.back().back().table == table &&
                                       pages.back().back().row >= 0;
                if (y + rh > bottom && (rowOnPage || y > top + hh + 0.01)) {
                    newPage();
                    if (table->repeatsHeader()) placeHeader();
                }
                pages.back().push_back({nullptr, table, r, QRectF(x, y, tw, rh), widths});
                y += rh;
            }
            continue;
        }
        const QSizeF size = item.block->measure(width);
        const double w = item.align == HAlign::Stretch ? width : size.width();
        if (y > top && y + space + size.height() > bottom) newPage();
        else y += space;
        pages.back().push_back({item.block.get(), nullptr, -1, QRectF(xFor(w, item.align), y, w, size.height()), {}});
        y += size.height();
    }
    return pages;
}

int FlowDocument::pageCount() const { return int(paginate().size()); }

QByteArray FlowDocument::render() const {
    const auto pages = paginate();
    const QSizeF page = pageSizePt();
    const double width = page.width() - _margins.left() - _margins.right();
    const int count = int(pages.size());
    return paginatedPdf(_pageSize, count, [&](QPainter& painter, int p) {
        if (_header) {
            if (const BlockPtr header = _header(p + 1, count)) {
                const double h = header->measure(width).height();
                header->paint(painter, QRectF(_margins.left(), _margins.top(), width, h));
            }
        }
        for (const Placement& pl : pages[p]) {
            if (pl.block) pl.block->paint(painter, pl.rect);
            else if (pl.row < 0) pl.table->paintHeader(painter, pl.rect.topLeft(), pl.widths);
            else pl.table->paintRow(painter, pl.row, pl.rect.topLeft(), pl.widths);
        }
        if (_footer) {
            const BlockPtr footer = _footer(p + 1, count);
            const double h = footer->measure(width).height();
            footer->paint(painter, QRectF(_margins.left(), page.height() - _margins.bottom() - h, width, h));
        }
    });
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
