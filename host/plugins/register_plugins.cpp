/*
 * Creates the platform plugins for one view and registers each as a QML singleton under the name
 * at the same index in pluginNames(). The two lists are tied only by position, so an entry added,
 * removed or moved in one needs the same change in the other.
 */
#include "host/plugins/register_plugins.h"

#include "host/plugins/service_plugins.h"
#include "host/plugins/window_plugins.h"

#include <QQmlEngine>
#include <QQuickView>

namespace korvi::host {

const QStringList& pluginNames() {
    static const QStringList names{
        QStringLiteral("WindowFrame"),   QStringLiteral("MultiWindow"), QStringLiteral("WindowSize"),
        QStringLiteral("SecureStorage"), QStringLiteral("Printing"),    QStringLiteral("Barcode"),
        QStringLiteral("ScreenInfo"),    QStringLiteral("PdfViewer"),   QStringLiteral("UrlLauncher"),
        QStringLiteral("WindowManager")};
    return names;
}

QObject* registerPlugins(QQuickView* view) {
    const QList<QObject*> plugins{new WindowFramePlugin(view, view),  new MultiWindowPlugin(view, view),
                                  new WindowSizePlugin(view, view),   new SecureStoragePlugin(view),
                                  new PrintingPlugin(view),           new BarcodePlugin(view),
                                  new ScreenInfoPlugin(view),         new PdfViewerPlugin(view),
                                  new UrlLauncherPlugin(view),        new WindowManagerPlugin(view, view)};
    for (int i = 0; i < plugins.size(); ++i) {
        // Keeps the QML engine from deleting objects that C++ code still holds.
        QQmlEngine::setObjectOwnership(plugins[i], QQmlEngine::CppOwnership);
        qmlRegisterSingletonInstance("Korvi.Platform", 1, 0, pluginNames()[i].toLatin1().constData(), plugins[i]);
    }
    // The caller expects the window-frame plugin, so it has to stay first in the list.
    return plugins.first();
}

}  // namespace korvi::host
