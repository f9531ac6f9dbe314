#pragma once
// The main window's frame operations as the kit's views call them: forwarded to the host's
// window-frame plugin, which the start sequence hands over. Without one nothing happens.
#include <QObject>
#include <QPointer>

namespace korvi {

class WindowControls : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool maximized READ maximized NOTIFY maximizedChanged)
public:
    using QObject::QObject;
    static WindowControls& instance();
    void setFrame(QObject* frame);
    QObject* frame() const { return _frame; }

    bool maximized() const;
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void startMove();
    // `edges`: Qt::Edges bits (left 2, top 1, right 4, bottom 8).
    Q_INVOKABLE void startResize(int edges);

Q_SIGNALS:
    void maximizedChanged();

private:
    void call(const char* method);
    QPointer<QObject> _frame;
};

}  // namespace korvi
