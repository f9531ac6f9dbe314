#include "host/plugins/window_plugins.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <algorithm>

namespace korvi::host {

WindowFramePlugin::WindowFramePlugin(QWindow* window, QObject* parent) : QObject(parent), _window(window) {
    if (!window) return;
    connect(window, &QWindow::windowStateChanged, this, &WindowFramePlugin::stateChanged);
    // Watches the pointer so that a drag this plugin follows starts where the press was.
    window->installEventFilter(this);
}
bool WindowFramePlugin::isMaximized() const { return _window && (_window->windowStates() & Qt::WindowMaximized); }
void WindowFramePlugin::show() { if (_window) _window->show(); }
void WindowFramePlugin::hide() { if (_window) _window->hide(); }
void WindowFramePlugin::minimize() { if (_window) _window->showMinimized(); }
void WindowFramePlugin::maximize() { if (_window) _window->showMaximized(); }
void WindowFramePlugin::restore() { if (_window) _window->showNormal(); }
void WindowFramePlugin::toggleMaximize() { isMaximized() ? restore() : maximize(); }
void WindowFramePlugin::close() { if (_window) _window->close(); }
void WindowFramePlugin::startMove() {
    if (_window && !_window->startSystemMove()) follow(Drag::Move, {});
}
void WindowFramePlugin::startResize(int edges) {
    if (_window && edges && !_window->startSystemResize(Qt::Edges(edges))) follow(Drag::Resize, Qt::Edges(edges));
}

QRect WindowFramePlugin::resizedGeometry(const QRect& start, Qt::Edges edges, const QPoint& delta, const QSize& minimum) {
    int left = start.left(), top = start.top(), right = start.right(), bottom = start.bottom();
    const int minW = std::max(1, minimum.width()), minH = std::max(1, minimum.height());
    if (edges & Qt::LeftEdge) left = std::min(left + delta.x(), right - minW + 1);
    if (edges & Qt::RightEdge) right = std::max(right + delta.x(), left + minW - 1);
    if (edges & Qt::TopEdge) top = std::min(top + delta.y(), bottom - minH + 1);
    if (edges & Qt::BottomEdge) bottom = std::max(bottom + delta.y(), top + minH - 1);
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Without a window manager that moves or resizes on request, the window follows the pointer
// from here until the button is released.
void WindowFramePlugin::follow(Drag drag, Qt::Edges edges) {
    _drag = drag;
    _edges = edges;
    _pressGlobal = _lastPointer;
    _startGeometry = _window->geometry();
}

bool WindowFramePlugin::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _window) return QObject::eventFilter(watched, event);
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    _lastPointer = global;
    if (_drag == Drag::None) return QObject::eventFilter(watched, event);
    if (type == QEvent::MouseMove) {
        const QPoint delta = global - _pressGlobal;
        if (_drag == Drag::Move) _window->setPosition(_startGeometry.topLeft() + delta);
        else _window->setGeometry(resizedGeometry(_startGeometry, _edges, delta, _window->minimumSize()));
        return true;
    }
    if (type == QEvent::MouseButtonRelease) _drag = Drag::None;
    return QObject::eventFilter(watched, event);
}
void WindowFramePlugin::setMinimumSize(int width, int height) { if (_window) _window->setMinimumSize(QSize(width, height)); }
void WindowFramePlugin::center() {
    if (!_window) return;
    QScreen* screen = _window->screen() ? _window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QSize size = _window->size().boundedTo(area.size());
    _window->setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

MultiWindowPlugin::MultiWindowPlugin(QQuickWindow* main, QObject* parent) : QObject(parent), _main(main) {}
int MultiWindowPlugin::windowCount() const {
    int n = 0;
    for (const auto& w : _windows) n += w ? 1 : 0;
    return n + (_main ? 1 : 0);
}
bool MultiWindowPlugin::openWindow(const QString& url, const QString& title) {
    auto* mainView = qobject_cast<QQuickView*>(_main.data());
    if (!mainView) return false;
    auto* view = new QQuickView(mainView->engine(), nullptr);
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setTitle(title);
    view->setSource(QUrl(url));
    if (view->status() != QQuickView::Ready) {
        delete view;
        return false;
    }
    connect(view, &QWindow::visibleChanged, view, [view](bool visible) { if (!visible) view->deleteLater(); });
    connect(view, &QObject::destroyed, this, &MultiWindowPlugin::windowCountChanged);
    _windows << view;
    view->show();
    Q_EMIT windowCountChanged();
    return true;
}

WindowSizePlugin::WindowSizePlugin(QWindow* window, QObject* parent) : QObject(parent), _window(window) {}
QSize WindowSizePlugin::size() const { return _window ? _window->size() : QSize(); }
void WindowSizePlugin::setSize(int width, int height) { if (_window) _window->resize(width, height); }
void WindowSizePlugin::setMinimumSize(int width, int height) { if (_window) _window->setMinimumSize(QSize(width, height)); }
void WindowSizePlugin::setMaximumSize(int width, int height) { if (_window) _window->setMaximumSize(QSize(width, height)); }

static QVariantMap describe(QScreen* s) {
    if (!s) return {};
    const QRect g = s->geometry();
    return {{QStringLiteral("name"), s->name()},     {QStringLiteral("x"), g.x()},
            {QStringLiteral("y"), g.y()},            {QStringLiteral("width"), g.width()},
            {QStringLiteral("height"), g.height()},  {QStringLiteral("scale"), s->devicePixelRatio()},
            {QStringLiteral("primary"), s == QGuiApplication::primaryScreen()}};
}
QVariantList ScreenInfoPlugin::screens() const {
    QVariantList out;
    for (QScreen* s : QGuiApplication::screens()) out << describe(s);
    return out;
}
QVariantMap ScreenInfoPlugin::primaryScreen() const { return describe(QGuiApplication::primaryScreen()); }

WindowManagerPlugin::WindowManagerPlugin(QWindow* window, QObject* parent) : QObject(parent), _window(window) {}
void WindowManagerPlugin::setTitle(const QString& title) { if (_window) _window->setTitle(title); }
QString WindowManagerPlugin::title() const { return _window ? _window->title() : QString(); }
void WindowManagerPlugin::focus() { if (_window) _window->requestActivate(); }
bool WindowManagerPlugin::isFocused() const { return _window && _window->isActive(); }
bool WindowManagerPlugin::isVisible() const { return _window && _window->isVisible(); }
void WindowManagerPlugin::setAlwaysOnTop(bool onTop) {
    if (_window) _window->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

}  // namespace korvi::host
