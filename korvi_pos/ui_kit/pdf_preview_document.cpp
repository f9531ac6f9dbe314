#include "korvi_pos/ui_kit/pdf_preview_document.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QPainter>
#include <QPdfDocument>
#include <QUrl>

#include <algorithm>
#include <mutex>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace korvi {

namespace {

void handBackFreedMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

}  // namespace

// Owns the open document on the preview's thread: Qt Pdf draws one page at a time behind one
// lock, so a page drawn here never waits on the window and the window never waits on it.
class PdfPageRenderer : public QObject {
    Q_OBJECT
public:
    // The document is the renderer's child, so it moves to the preview's thread with it.
    explicit PdfPageRenderer(std::shared_ptr<PdfWantedPages> wanted) : _wanted(std::move(wanted)), _document(new QPdfDocument(this)) {}

    void open(quint64 generation, const QString& path) {
        _document->close();
        _generation = generation;
        if (path.isEmpty()) {
            // A closed preview is where a long document's memory (its pages, and the report that
            // made it on a worker) has been let go: it is handed back to the system here, off the
            // window's thread, instead of staying with the allocator for good.
            handBackFreedMemory();
            return;
        }
        const bool ok = _document->load(path) == QPdfDocument::Error::None && _document->pageCount() > 0;
        Q_EMIT opened(generation, ok, ok ? _document->pageCount() : 0, ok ? _document->pagePointSize(0) : QSizeF());
        if (!ok) _document->close();
    }

    void render(quint64 generation, int page, int width) {
        if (generation != _generation || !_wanted->wanted(generation, page, width)) return;
        if (page < 0 || page >= _document->pageCount() || width <= 0) return;
        const QSizeF points = _document->pagePointSize(page);
        if (points.width() <= 0) return;
        const QSize size(width, std::max(1, int(width * points.height() / points.width())));
        QImage drawn(size, QImage::Format_RGB32);
        drawn.fill(Qt::white);  // Qt Pdf draws on a transparent ground
        {
            QPainter painter(&drawn);
            painter.drawImage(0, 0, _document->render(page, size));
        }
        Q_EMIT rendered(generation, page, width, drawn);
    }

Q_SIGNALS:
    void opened(quint64 generation, bool ok, int pageCount, QSizeF pageSize);
    void rendered(quint64 generation, int page, int width, const QImage& image);

private:
    std::shared_ptr<PdfWantedPages> _wanted;
    QPdfDocument* _document;
    quint64 _generation = 0;
};

void PdfWantedPages::begin(quint64 generation) {
    QMutexLocker lock(&_mutex);
    _generation = generation;
    _widths.clear();
}

void PdfWantedPages::want(quint64 generation, int page, int width) {
    QMutexLocker lock(&_mutex);
    if (generation == _generation) _widths.insert(page, width);
}

void PdfWantedPages::drop(int page) {
    QMutexLocker lock(&_mutex);
    _widths.remove(page);
}

void PdfWantedPages::clear() {
    QMutexLocker lock(&_mutex);
    _widths.clear();
}

bool PdfWantedPages::wanted(quint64 generation, int page, int width) const {
    QMutexLocker lock(&_mutex);
    return generation == _generation && _widths.value(page, -1) == width;
}

namespace {

// The threads of the previews gone that are still closing their document.
struct ClosingThreads {
    QMutex mutex;
    QSet<QThread*> threads;
};

ClosingThreads& closing() {
    static ClosingThreads c;
    return c;
}

}  // namespace

void PdfPreviewDocument::waitForClosing() {
    QSet<QThread*> threads;
    {
        QMutexLocker lock(&closing().mutex);
        threads = closing().threads;
    }
    // A thread that ends meanwhile is deleted only by the event loop, which waits for this.
    for (QThread* thread : threads) thread->wait();
}

int PdfPreviewDocument::closingThreads() {
    QMutexLocker lock(&closing().mutex);
    return int(closing().threads.size());
}

PdfPreviewDocument::PdfPreviewDocument(QObject* parent) : QObject(parent) {
    static std::once_flag atQuit;
    if (QCoreApplication* app = QCoreApplication::instance())
        std::call_once(atQuit, [app] { connect(app, &QCoreApplication::aboutToQuit, app, &PdfPreviewDocument::waitForClosing); });
    _thread = new QThread();
    _renderer = new PdfPageRenderer(_wanted);
    _renderer->moveToThread(_thread);
    connect(_thread, &QThread::finished, _renderer, &QObject::deleteLater);
    connect(_thread, &QThread::finished, _thread, &QObject::deleteLater);
    connect(_renderer, &PdfPageRenderer::opened, this, &PdfPreviewDocument::opened);
    connect(_renderer, &PdfPageRenderer::rendered, this, &PdfPreviewDocument::rendered);
    _thread->setObjectName(QStringLiteral("pdf-preview"));
    _thread->start();
}

PdfPreviewDocument::~PdfPreviewDocument() {
    _wanted->begin(++_generation);  // whatever waits is skipped
    QMetaObject::invokeMethod(_renderer, [r = _renderer, generation = _generation] { r->open(generation, QString()); }, Qt::QueuedConnection);
    {
        QMutexLocker lock(&closing().mutex);
        closing().threads.insert(_thread);
    }
    connect(_thread, &QThread::finished, _thread, [thread = _thread] {
        QMutexLocker lock(&closing().mutex);
        closing().threads.remove(thread);
    }, Qt::DirectConnection);
    _thread->quit();  // once the document is closed; the thread and the renderer then go
}

void PdfPreviewDocument::setSource(const QString& given) {
    const QUrl url(given);
    const QString source = url.isLocalFile() ? url.toLocalFile() : given;
    if (source == _source) return;
    _source = source;
    const quint64 generation = ++_generation;
    _wanted->begin(generation);  // no page of the old one is drawn any more
    _pending.clear();
    if (source.isEmpty()) {
        _images.clear();
        _pageCount = 0;
        _pageSize = {};
        _status = Status::Null;
    } else if (_status != Status::Ready) {
        _status = Status::Loading;
    }
    QMetaObject::invokeMethod(_renderer, [r = _renderer, generation, source] { r->open(generation, source); }, Qt::QueuedConnection);
    Q_EMIT sourceChanged();
    Q_EMIT statusChanged();
}

void PdfPreviewDocument::holdPage(int page) { ++_holders[page]; }

void PdfPreviewDocument::releasePage(int page) {
    auto holder = _holders.find(page);
    if (holder == _holders.end()) return;
    if (--*holder > 0) return;
    _holders.erase(holder);
    _wanted->drop(page);
    _images.remove(page);
    _pending.remove(page);
}

void PdfPreviewDocument::requestPage(int page, int pixelWidth) {
    if (_status != Status::Ready || page < 0 || page >= _pageCount || pixelWidth <= 0 || !_holders.contains(page)) return;
    const QImage held = _images.value(page);
    if ((!held.isNull() && held.width() == pixelWidth) || _pending.value(page) == pixelWidth) return;
    _pending.insert(page, pixelWidth);
    const quint64 generation = _generation;
    _wanted->want(generation, page, pixelWidth);
    QMetaObject::invokeMethod(
        _renderer, [r = _renderer, generation, page, pixelWidth] { r->render(generation, page, pixelWidth); }, Qt::QueuedConnection);
}

void PdfPreviewDocument::opened(quint64 generation, bool ok, int pageCount, QSizeF pageSize) {
    if (generation != _generation) return;
    // The earlier document's pages give way only now, so the first page stays until the whole
    // document that replaces it can be shown.
    _images.clear();
    _pending.clear();
    _status = ok ? Status::Ready : Status::Error;
    _pageCount = pageCount;
    _pageSize = pageSize;
    Q_EMIT statusChanged();
    if (!ok) Q_EMIT unreadable(_source);
}

void PdfPreviewDocument::rendered(quint64 generation, int page, int width, const QImage& image) {
    if (generation != _generation) return;
    if (_pending.value(page) == width) _pending.remove(page);
    if (!_wanted->wanted(generation, page, width) || !_holders.contains(page)) return;
    _images.insert(page, image);
    Q_EMIT pageReady(page);
}

}  // namespace korvi

#include "pdf_preview_document.moc"
