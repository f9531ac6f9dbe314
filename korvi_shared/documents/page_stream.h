#pragma once
// Long documents are written page by page: each page goes to the file as soon as it is laid out
// and is then forgotten, so memory stays the same whatever the document's length. The maker
// reports its pages and the rows still to place, and stops at the next page once told to.
#include <QByteArray>
#include <QMutex>
#include <QPageSize>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>

class QBuffer;
class QIODevice;
class QPainter;
class QPdfWriter;
class QSaveFile;

namespace korvi::doc {

// Thrown out of a document's making once it was cancelled; nothing is left of the file.
struct DocumentCancelled : std::runtime_error {
    DocumentCancelled() : std::runtime_error("document cancelled") {}
};

// Shared between the worker making a document and the event loop watching it.
class DocumentProgress {
public:
    void cancel() { _cancelled = true; }
    bool cancelled() const { return _cancelled; }
    void throwIfCancelled() const {
        if (_cancelled) throw DocumentCancelled();
    }

    void setTotals(int pages, qint64 rows) {
        _totalPages = pages;
        _rowsLeft = rows;
    }
    void pageWritten(qint64 rowsPlaced) {
        ++_pages;
        _rowsLeft = std::max<qint64>(0, _rowsLeft - rowsPlaced);
    }
    // Pages laid out so far by a count that comes before the pages are written.
    void pageCounted() { ++_counted; }
    int pagesCounted() const { return _counted; }
    int pages() const { return _pages; }
    int totalPages() const { return _totalPages; }
    qint64 rowsLeft() const { return _rowsLeft; }

    // The first page as a document of its own, for a viewer while the rest is made.
    void setFirstPage(const QString& path);
    QString firstPage() const;

private:
    std::atomic<bool> _cancelled{false};
    std::atomic<int> _pages{0};
    std::atomic<int> _counted{0};
    std::atomic<int> _totalPages{0};
    std::atomic<qint64> _rowsLeft{0};
    mutable QMutex _mutex;
    QString _firstPage;
};

// "Page n of N · r rows left" in the user's language; while the pages are still being counted,
// "Counting pages · n so far".
QString progressText(const DocumentProgress& progress);

// A document of pages of one size written as they come. With a file name it goes to the
// application-support folder under that name, replacing an older file only when complete; the
// first page is also written alone beside it ("<name>.first.pdf") for the viewer.
class PageStream {
public:
    PageStream(const QString& fileName, const QPageSize& size, DocumentProgress* progress);
    // Into memory, for short documents and tests.
    PageStream(QByteArray* bytes, const QPageSize& size, DocumentProgress* progress);
    ~PageStream();

    // Paints the next page on white; `rowsPlaced` rows of the document are on it.
    void page(const std::function<void(QPainter&)>& paint, qint64 rowsPlaced = 0);
    int pageCount() const { return _count; }
    // Whether the first page is also written alone (a file with a progress to tell).
    bool writesFirstPage() const { return _file && _progress; }
    // Writes the first page alone before the document's own pages are written, when it is known
    // ahead; the document's own first page then leaves that file as it is.
    void firstPageAhead(const std::function<void(QPainter&)>& paint);
    // Completes the document; the written path (empty in memory).
    QString finish();

private:
    void open(QIODevice* device);
    void writeFirstPage(const std::function<void(QPainter&)>& paint);

    QPageSize _size;
    DocumentProgress* _progress;
    QString _path;
    std::unique_ptr<QSaveFile> _file;
    std::unique_ptr<QBuffer> _buffer;
    std::unique_ptr<QPdfWriter> _writer;
    std::unique_ptr<QPainter> _painter;
    int _count = 0;
    bool _firstAhead = false;
};

}  // namespace korvi::doc
