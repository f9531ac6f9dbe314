#pragma once
// A Code 128 symbol drawn to fill the item's box, without its text line: the products list's
// units cell and the label dialog's preview. An empty or unencodable code draws nothing.
#include <QQuickPaintedItem>
#include <QString>

namespace korvi {

class BarcodeView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QString code READ code WRITE setCode NOTIFY codeChanged)
    Q_PROPERTY(bool encodable READ encodable NOTIFY codeChanged)
public:
    explicit BarcodeView(QQuickItem* parent = nullptr);
    QString code() const { return _code; }
    void setCode(const QString& code);
    bool encodable() const { return _encodable; }
    void paint(QPainter* painter) override;

Q_SIGNALS:
    void codeChanged();

private:
    QString _code;
    bool _encodable = false;
};

}  // namespace korvi
