#include "korvi_shared/documents/page_stream.h"

#include "korvi_shared/documents/doc_font.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"

#include <QBuffer>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace korvi::doc {
namespace {

void prepareWriter(QPdfWriter& writer, const QPageSize& size) {
    writer.setResolution(int(kDocDpi));
    writer.setCreator(QStringLiteral("Korvi POS"));
    writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
}

void beginPainter(QPainter& painter, QPdfWriter& writer) {
    if (!painter.begin(&writer)) throw std::runtime_error("PDF cannot be started");
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
}

QString firstPageName(const QString& path) {
    return (path.endsWith(QLatin1String(".pdf")) ? path.chopped(4) : path) + QStringLiteral(".first.pdf");
}

}  // namespace

void DocumentProgress::setFirstPage(const QString& path) {
    QMutexLocker lock(&_mutex);
    _firstPage = path;
}

QString DocumentProgress::firstPage() const {
    QMutexLocker lock(&_mutex);
    return _firstPage;
}

QString progressText(const DocumentProgress& progress) {
    if (progress.totalPages() == 0 && progress.pagesCounted() > 0) {
        const QString counted = QString::number(progress.pagesCounted());
        return logicText("documentCounting", QStringLiteral("Counting pages · %1 so far").arg(counted), {counted});
    }
    const QString pages = QString::number(progress.pages()), total = QString::number(progress.totalPages()),
                  left = QString::number(progress.rowsLeft());
    return logicText("documentProgress", QStringLiteral("Page %1 of %2 · %3 rows left").arg(pages, total, left),
                     {pages, total, left});
}

PageStream::PageStream(const QString& fileName, const QPageSize& size, DocumentProgress* progress)
    : _size(size), _progress(progress), _path(platform::appSupportFile(fileName)) {
    _file = std::make_unique<QSaveFile>(_path);
    if (!_file->open(QIODevice::WriteOnly)) throw std::runtime_error("document cannot be written: " + _path.toStdString());
    open(_file.get());
}

PageStream::PageStream(QByteArray* bytes, const QPageSize& size, DocumentProgress* progress)
    : _size(size), _progress(progress) {
    _buffer = std::make_unique<QBuffer>(bytes);
    _buffer->open(QIODevice::WriteOnly);
    open(_buffer.get());
}

PageStream::~PageStream() {
    // Unfinished (a failure or a cancel): the painter ends into the device and the file is dropped.
    if (_painter && _painter->isActive()) _painter->end();
    _painter.reset();
    _writer.reset();
    if (_file) {
        _file->cancelWriting();
        // Its first page, shown while it was made, goes with it.
        if (_progress && !_progress->firstPage().isEmpty()) QFile::remove(_progress->firstPage());
    }
}

void PageStream::open(QIODevice* device) {
    _writer = std::make_unique<QPdfWriter>(device);
    prepareWriter(*_writer, _size);
    _painter = std::make_unique<QPainter>();
    beginPainter(*_painter, *_writer);
}

void PageStream::page(const std::function<void(QPainter&)>& paint, qint64 rowsPlaced) {
    if (_progress) _progress->throwIfCancelled();
    if (_count > 0 && !_writer->newPage()) throw std::runtime_error("PDF page cannot be added");
    _painter->fillRect(QRectF(QPointF(0, 0), QSizeF(_size.sizePoints())), Qt::white);
    paint(*_painter);
    if (_count == 0 && writesFirstPage() && !_firstAhead) writeFirstPage(paint);
    ++_count;
    if (_progress) _progress->pageWritten(rowsPlaced);
}

void PageStream::firstPageAhead(const std::function<void(QPainter&)>& paint) {
    if (!writesFirstPage() || _count > 0 || _firstAhead) return;
    writeFirstPage(paint);
    _firstAhead = true;
}

void PageStream::writeFirstPage(const std::function<void(QPainter&)>& paint) {
    const QString path = firstPageName(_path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;  // the viewer then waits for the whole document
    {
        QPdfWriter writer(&file);
        prepareWriter(writer, _size);
        QPainter painter;
        beginPainter(painter, writer);
        painter.fillRect(QRectF(QPointF(0, 0), QSizeF(_size.sizePoints())), Qt::white);
        paint(painter);
        painter.end();
    }
    if (!file.commit()) return;
    platform::restrictToOwner(path);
    _progress->setFirstPage(path);
}

QString PageStream::finish() {
    if (!_painter->end()) throw std::runtime_error("PDF cannot be finished");
    _painter.reset();
    _writer.reset();
    if (!_file) return {};
    if (!_file->commit()) throw std::runtime_error("document cannot be written: " + _path.toStdString());
    _file.reset();
    platform::restrictToOwner(_path);
    return _path;
}

}  // namespace korvi::doc
