#include "korvi_pos/shell/app_shell.h"

#include "korvi_pos/shell/start_sequence.h"

#include <QQuickView>

namespace korvi {

AppShell::AppShell(const QStringList& arguments, QObject* parent) : QObject(parent) {
    _startRoute = startRouteFor(arguments);
    if (_startRoute == QLatin1String("/import")) _pendingImportFile = arguments.first();
}

QString AppShell::startRouteFor(const QStringList& arguments) {
    if (!arguments.isEmpty() && arguments.first().endsWith(QLatin1String(".kpos"))) return QStringLiteral("/import");
    return QStringLiteral("/");
}

bool runApplication(QQuickView* view, QObject* windowFrame, const QStringList& arguments) {
    if (!view || !view->engine() || !windowFrame) return false;
    auto* start = new StartSequence(arguments, view);
    // A failed step leaves the root view showing the start-up error page.
    start->prepare();
    return start->showRoot(view, windowFrame);
}

}  // namespace korvi
