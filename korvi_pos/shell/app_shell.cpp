#include "korvi_pos/shell/app_shell.h"

#include "korvi_pos/ui_kit/snackbar_alert_stack.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/window_controls.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/navigator_key.h"
#include "korvi_shared/utils/theme.h"
#include "korvi_shared/views/shared_views.h"

#include <QMetaObject>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

namespace korvi {

AppShell::AppShell(const QStringList& arguments, QObject* parent) : QObject(parent) {
    _startRoute = startRouteFor(arguments);
    if (_startRoute == QLatin1String("/import")) _pendingImportFile = arguments.first();
}

QString AppShell::startRouteFor(const QStringList& arguments) {
    if (!arguments.isEmpty() && arguments.first().endsWith(QLatin1String(".kpos"))) return QStringLiteral("/import");
    return QStringLiteral("/");
}

namespace {

// After the root view is up: minimum size 1000 × 800, centred, maximised and shown.
void showMainWindow(QObject* windowFrame) {
    QMetaObject::invokeMethod(windowFrame, "setMinimumSize", Q_ARG(int, 1000), Q_ARG(int, 800));
    QMetaObject::invokeMethod(windowFrame, "center");
    QMetaObject::invokeMethod(windowFrame, "maximize");
}

}  // namespace

bool runApplication(QQuickView* view, QObject* windowFrame, const QStringList& arguments) {
    if (!view || !view->engine() || !windowFrame) return false;
    auto* shell = new AppShell(arguments, view);

    AppVersion::ensureInitialized();

    auto* snackbar = new SnackbarModel(view);
    AlertStack::install(std::make_shared<SnackbarAlertStack>(snackbar));

    LocalShared& settings = LocalShared::getInstance();

    // korvi.db: opened, migrated and repaired before anything reads business data. A database
    // that cannot be opened is logged and reported on screen; the window still comes up.
    QString databaseError;
    try {
        DatabaseService& database = DatabaseService::getInstance(settings);
        if (!settings.getString(QStringLiteral("deviceMode")) && database.device)
            settings.setString(QStringLiteral("deviceMode"), QStringLiteral("PRIMARY"));
    } catch (const std::exception& e) {
        databaseError = QString::fromUtf8(e.what());
        appLogError(QStringLiteral("database.open"), databaseError);
    }

    // Theme, shared views and the string table in force (stored choice, else the system's).
    registerSharedViews();
    installUiKit(view->engine());
    WindowControls::instance().setFrame(windowFrame);
    applyTheme(getTheme());
    LocaleController& locale = LocaleController::instance();
    locale.init();
    locale.install(view->engine());
    installSLogicTextLookup();

    // Errors the interface reports and nobody handled go to the error log.
    QObject::connect(view->engine(), &QQmlEngine::warnings, view, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& w : warnings) appLogUncaughtError(w.toString(), std::nullopt);
    });

    view->rootContext()->setContextProperty(QStringLiteral("appShell"), shell);
    view->rootContext()->setContextProperty(QStringLiteral("snackbarModel"), snackbar);
    view->setSource(QUrl(QStringLiteral("qrc:/korvi_pos/shell/RootView.qml")));
    if (view->status() != QQuickView::Ready || !view->rootObject()) return false;

    NavigatorKey::Context context;
    context.localeCode = [&locale] { return locale.locale(); };
    context.overlay = view->rootObject();
    navigatorKey().attach(std::move(context));

    if (!databaseError.isEmpty())
        AlertStack::instance().showAlert({QStringLiteral("korvi.db"), databaseError}, true);

    // The window stays hidden until the root view has been built, then shows in one step.
    QTimer::singleShot(0, windowFrame, [windowFrame] { showMainWindow(windowFrame); });
    return true;
}

}  // namespace korvi
