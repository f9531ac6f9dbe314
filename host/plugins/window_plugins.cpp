#include "host/plugins/window_plugins.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

namespace korvi::host {

WindowFramePlugin::WindowFramePlugin(QWindow* window, QObject* parent) : QObject(parent), _window(window) {
    if (window) connect(window, &QWindow::windowStateChanged, this, &WindowFramePlugin::stateChanged);
}
bool WindowFramePlugin::isMaximized() const { return _window && (_window->windowStates() & Qt::WindowMaximized); }
void WindowFramePlugin::show() { if (_window) _window->show(); }
void WindowFramePlugin::hide() { if (_window) _window->hide(); }
void WindowFramePlugin::minimize() { if (_window) _window->showMinimized(); }
void WindowFramePlugin::maximize() { if (_window) _window->showMaximized(); }
void WindowFramePlugin::restore() { if (_window) _window->showNormal(); }
void WindowFramePlugin::toggleMaximize() { isMaximized() ? restore() : maximize(); }
void WindowFramePlugin::close() { if (_window) _window->close(); }
void WindowFramePlugin::startMove() { if (_window) _window->startSystemMove(); }
void WindowFramePlugin::startResize(int edges) { if (_window) _window->startSystemResize(Qt::Edges(edges)); }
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
