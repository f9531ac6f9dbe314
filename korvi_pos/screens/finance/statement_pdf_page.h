#pragma once
// One page of a statement page's document, drawn from the document the page holds.
#include <QPointer>
#include <QQuickPaintedItem>

namespace korvi {

class StatementFrameState;

class StatementPdfPage : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QObject* statement READ statement WRITE setStatement NOTIFY changed)
    Q_PROPERTY(int page READ page WRITE setPage NOTIFY changed)
public:
    explicit StatementPdfPage(QQuickItem* parent = nullptr);
    QObject* statement() const;
    void setStatement(QObject* statement);
    int page() const { return _page; }
    void setPage(int page);
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void changed();

private:
    void reload();

    QPointer<StatementFrameState> _statement;
    int _page = 0;
    QString _loadedKey;
};

}  // namespace korvi
