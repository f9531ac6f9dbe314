#pragma once
// A PDF shown in a preview without the window's thread ever touching it: the file is opened and
// its pages are drawn on a thread of the preview's own, and the window's thread only paints the
// images it is handed. Only the pages asked for (those in view) are drawn and kept, so a
// document of tens of thousands of pages costs what its visible pages cost, and nothing once the
// source is cleared.
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QThread>

#include <memory>

namespace korvi {

class PdfPageRenderer;

// The pages a preview still wants drawn, shared with its drawing thread so that a page scrolled
// past before its turn is skipped instead of drawn.
class PdfWantedPages {
public:
    // A new document: nothing of the one before is wanted any more.
    void begin(quint64 generation);
    void want(quint64 generation, int page, int width);
    void drop(int page);
    void clear();
    // Whether `page` at `width` is still wanted for the document of `generation`.
    bool wanted(quint64 generation, int page, int width) const;

private:
    mutable QMutex _mutex;
    quint64 _generation = 0;
    QHash<int, int> _widths;
};

class PdfPreviewDocument : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(int pageCount READ pageCount NOTIFY statusChanged)
    // The first page's size in points; every page is laid out at this size.
    Q_PROPERTY(double pageWidth READ pageWidth NOTIFY statusChanged)
    Q_PROPERTY(double pageHeight READ pageHeight NOTIFY statusChanged)
public:
    enum class Status { Null, Loading, Ready, Error };
    Q_ENUM(Status)

    explicit PdfPreviewDocument(QObject* parent = nullptr);
    ~PdfPreviewDocument() override;

    QString source() const { return _source; }
    // A path (or a file URL). The document shown stays until the new one is open; an empty
    // source closes the document and lets go of every page.
    void setSource(const QString& source);
    Status status() const { return _status; }
    int pageCount() const { return _pageCount; }
    double pageWidth() const { return _pageSize.width(); }
    double pageHeight() const { return _pageSize.height(); }

    // A view shows `page` until it releases it; a page held by none is neither kept nor drawn.
    Q_INVOKABLE void holdPage(int page);
    Q_INVOKABLE void releasePage(int page);
    // Asks for a held `page` drawn `pixelWidth` wide; `pageReady` follows once it is.
    Q_INVOKABLE void requestPage(int page, int pixelWidth);
    // The page's image as last drawn (null until then).
    QImage image(int page) const { return _images.value(page); }
    // The pages held now (for tests and benchmarks of the memory a preview keeps).
    int heldPages() const { return int(_images.size()); }

    // Waits for the threads of the previews already gone that are still closing their document,
    // so that none outlives Qt Pdf's own state when the program ends (run as the program quits).
    // Only from the window's thread.
    static void waitForClosing();
    // How many such threads are still running.
    static int closingThreads();

Q_SIGNALS:
    void sourceChanged();
    void statusChanged();
    void pageReady(int page);
    // The file could not be opened as a PDF with pages.
    void unreadable(const QString& path);

private:
    void opened(quint64 generation, bool ok, int pageCount, QSizeF pageSize);
    void rendered(quint64 generation, int page, int width, const QImage& image);

    QString _source;
    Status _status = Status::Null;
    int _pageCount = 0;
    QSizeF _pageSize;
    quint64 _generation = 0;
    QHash<int, QImage> _images;
    QHash<int, int> _holders;
    QHash<int, int> _pending;  // page → the width it is being drawn at
    std::shared_ptr<PdfWantedPages> _wanted = std::make_shared<PdfWantedPages>();
    // Both outlive the preview until the thread has closed the document: closing one of tens of
    // thousands of pages takes a while, which the window's thread does not wait for.
    QThread* _thread = nullptr;
    PdfPageRenderer* _renderer = nullptr;  // lives on `_thread`
};

}  // namespace korvi
