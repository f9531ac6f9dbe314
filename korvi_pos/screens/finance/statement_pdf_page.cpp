/*
 * Paints one page of the document held by a StatementFrameState. A change in that state leads to
 * reload(), which asks for a repaint when the document key is new; paint() then renders the page
 * at the item's current size.
 */
#include "korvi_pos/screens/finance/statement_pdf_page.h"

#include "korvi_pos/screens/finance/statement_frame_state.h"

#include <QPainter>
#include <QPdfDocument>
#include <QQuickWindow>

namespace korvi {

StatementPdfPage::StatementPdfPage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &QQuickItem::widthChanged, this, [this] {
        // 595 by 842 points is A4 portrait, so an item 1190 wide gets an implicit height of 1684.
        setImplicitHeight(width() * 842.0 / 595.0);
        update();
    });
}

QObject* StatementPdfPage::statement() const { return _statement.data(); }

void StatementPdfPage::setStatement(QObject* statement) {
    auto* s = qobject_cast<StatementFrameState*>(statement);
    if (s == _statement) return;
    if (_statement) disconnect(_statement, nullptr, this, nullptr);
    _statement = s;
    if (_statement) connect(_statement, &StatementFrameState::changed, this, &StatementPdfPage::reload);
    reload();
    Q_EMIT changed();
}

void StatementPdfPage::setPage(int page) {
    if (page == _page) return;
    _page = page;
    update();
    Q_EMIT changed();
}

void StatementPdfPage::reload() {
    // The state also signals for things such as loading, which need no new rendering.
    if (!_statement || _statement->documentKey() == _loadedKey) return;
    _loadedKey = _statement->documentKey();
    update();
}

void StatementPdfPage::paint(QPainter* painter) {
    painter->fillRect(boundingRect(), Qt::white);  // pages render on a transparent ground
    if (!_statement) return;
    QPdfDocument* document = _statement->document();
    if (document->status() != QPdfDocument::Status::Ready || _page >= document->pageCount()) return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // Rendered in device pixels to stay sharp: 300 wide at a ratio of 2 gives 600 pixels.
    const QSize size(int(width() * ratio), int(height() * ratio));
    if (size.isEmpty()) return;
    const QImage image = document->render(_page, size);
    painter->drawImage(boundingRect(), image);
}

}  // namespace korvi
