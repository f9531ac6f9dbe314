#pragma once
// One page of a preview's document in a list of pages: it holds its page while it exists, asks
// for it at its own width in device pixels and paints the image once it has come.
#include <QPointer>
#include <QQuickPaintedItem>

namespace korvi {

class PdfPreviewDocument;

class PdfPreviewPage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QObject* document READ document WRITE setDocument NOTIFY changed)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
    // The page's image has been drawn and is shown.
    Q_PROPERTY(bool drawn READ drawn NOTIFY drawnChanged)
public:
    explicit PdfPreviewPage(QQuickItem* parent = nullptr);
    ~PdfPreviewPage() override;

    QObject* document() const;
    void setDocument(QObject* document);
    int page() const { return _page; }
    void setPage(int page);
    bool drawn() const { return _drawn; }
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();
    void drawnChanged();

private:
    void hold();
    void release();
    void request();
    void setDrawn(bool drawn);

    QPointer<PdfPreviewDocument> _document;
    int _page = -1;
    bool _held = false;
    bool _drawn = false;
};

}  // namespace korvi
