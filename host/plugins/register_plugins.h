#pragma once
#include <QStringList>

class QQuickView;
class QObject;

namespace korvi::host {

// Registers the ten platform plugins with the view's engine as QML singletons of the module
// "Korvi.Platform", in their fixed order, and returns the window-frame plugin.
QObject* registerPlugins(QQuickView* view);
// The plugin names in registration order.
const QStringList& pluginNames();

}  // namespace korvi::host
