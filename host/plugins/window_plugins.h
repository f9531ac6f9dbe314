#pragma once
// The window plugins: frame, multi-window, size, screen information and management.
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QVariantList>

namespace korvi::host {

// Frame operations of the main window (the application shows the window through it). The
// window is frameless: the application's own caption moves and resizes it through here.
class WindowFramePlugin : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool maximized READ isMaximized NOTIFY stateChanged)
public:
    explicit WindowFramePlugin(QWindow* window, QObject* parent = nullptr);

    // The geometry after dragging `edges` of `start` by `delta`; the opposite edges stay put
    // and the size never falls under `minimum`.
    static QRect resizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum);
    // True while a move or resize follows the pointer here because the window manager
    // does not do it.
    bool followsPointer() const { return _drag != Drag::None; }

    bool isMaximized() const;
    Q_INVOKABLE void show();
    Q_INVOKABLE void hide();
    Q_INVOKABLE void minimize();
    Q_INVOKABLE void maximize();
    Q_INVOKABLE void restore();
    Q_INVOKABLE void toggleMaximize();
    Q_INVOKABLE void close();
    Q_INVOKABLE void startMove();
    Q_INVOKABLE void startResize(int edges);
    Q_INVOKABLE void setMinimumSize(int width, int height);
    Q_INVOKABLE void center();
Q_SIGNALS:
    void stateChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Drag { None, Move, Resize };
    void follow(Drag drag, Qt::Edges edges);

    QPointer<QWindow> _window;
    Drag _drag = Drag::None;
    Qt::Edges _edges;
    QPoint _pressGlobal;
    QPoint _lastPointer;
    QRect _startGeometry;
};

// Extra top-level windows sharing the main window's engine.
class MultiWindowPlugin : public QObject {
    Q_OBJECT
    Q_PROPERTY(int windowCount READ windowCount NOTIFY windowCountChanged)
public:
    explicit MultiWindowPlugin(QQuickWindow* main, QObject* parent = nullptr);
    int windowCount() const;
    // Opens a window showing the QML file at `url`; false when it cannot be loaded.
    Q_INVOKABLE bool openWindow(const QString& url, const QString& title);
Q_SIGNALS:
    void windowCountChanged();
private:
    QPointer<QQuickWindow> _main;
    QList<QPointer<QWindow>> _windows;
};

class WindowSizePlugin : public QObject {
    Q_OBJECT
public:
    explicit WindowSizePlugin(QWindow* window, QObject* parent = nullptr);
    Q_INVOKABLE QSize size() const;
    Q_INVOKABLE void setSize(int width, int height);
    Q_INVOKABLE void setMinimumSize(int width, int height);
    Q_INVOKABLE void setMaximumSize(int width, int height);
private:
    QPointer<QWindow> _window;
};

class ScreenInfoPlugin : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // One map per screen: name, x, y, width, height (logical pixels), scale, primary.
    Q_INVOKABLE QVariantList screens() const;
    Q_INVOKABLE QVariantMap primaryScreen() const;
};

class WindowManagerPlugin : public QObject {
    Q_OBJECT
public:
    explicit WindowManagerPlugin(QWindow* window, QObject* parent = nullptr);
    Q_INVOKABLE void setTitle(const QString& title);
    Q_INVOKABLE QString title() const;
    Q_INVOKABLE void focus();
    Q_INVOKABLE bool isFocused() const;
    Q_INVOKABLE bool isVisible() const;
    Q_INVOKABLE void setAlwaysOnTop(bool onTop);
private:
    QPointer<QWindow> _window;
};

}  // namespace korvi::host
