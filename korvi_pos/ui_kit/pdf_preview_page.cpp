#include "korvi_pos/ui_kit/pdf_preview_page.h"

#include "korvi_pos/ui_kit/pdf_preview_document.h"

#include <QPainter>
#include <QQuickWindow>

#include <cmath>

namespace korvi {

PdfPreviewPage::PdfPreviewPage(QQuickItem* parent) : QQuickPaintedItem(parent) {
    connect(this, &QQuickItem::widthChanged, this, &PdfPreviewPage::request);
    connect(this, &QQuickItem::windowChanged, this, &PdfPreviewPage::request);
}

PdfPreviewPage::~PdfPreviewPage() { release(); }

QObject* PdfPreviewPage::document() const { return _document.data(); }

void PdfPreviewPage::setDocument(QObject* document) {
    auto* d = qobject_cast<PdfPreviewDocument*>(document);
    if (d == _document) return;
    release();
    if (_document) disconnect(_document, nullptr, this, nullptr);
    _document = d;
    if (_document) {
        connect(_document, &PdfPreviewDocument::statusChanged, this, [this] {
            setDrawn(false);
            request();
            update();
        });
        connect(_document, &PdfPreviewDocument::pageReady, this, [this](int page) {
            if (page != _page) return;
            setDrawn(true);
            update();
        });
    }
    hold();
    Q_EMIT changed();
}

void PdfPreviewPage::setPage(int page) {
    if (page == _page) return;
    release();
    _page = page;
    hold();
    Q_EMIT changed();
}

void PdfPreviewPage::hold() {
    if (!_document || _page < 0) return;
    _document->holdPage(_page);
    _held = true;
    setDrawn(false);
    request();
    update();
}

void PdfPreviewPage::release() {
    if (_held && _document) _document->releasePage(_page);
    _held = false;
}

void PdfPreviewPage::request() {
    if (!_held || !_document) return;
    const double ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const int pixels = int(std::ceil(width() * ratio));
    if (pixels > 0) _document->requestPage(_page, pixels);
}

void PdfPreviewPage::setDrawn(bool drawn) {
    if (drawn == _drawn) return;
    _drawn = drawn;
    Q_EMIT drawnChanged();
}

void PdfPreviewPage::paint(QPainter* painter) {
    painter->fillRect(boundingRect(), Qt::white);
    if (!_document || !_held) return;
    const QImage image = _document->image(_page);
    if (image.isNull() || image.width() <= 0) return;
    // A page of another size than the first keeps its own proportions inside the slot.
    const double scale = width() / image.width();
    painter->drawImage(QRectF(0, 0, width(), image.height() * scale), image);
}

}  // namespace korvi
