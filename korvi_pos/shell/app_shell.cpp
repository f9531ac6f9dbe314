#include "korvi_pos/shell/app_shell.h"

#include "korvi_pos/shell/start_sequence.h"
#include "korvi_pos/shell/startup_error.h"
#include "korvi_pos/ui_kit/window_controls.h"

#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/l10n/s_logic_lookup.h"
#include "korvi_shared/platform/app_support.h"
#include "korvi_shared/platform/private_files.h"
#include "korvi_shared/platform/secret_protector.h"
#include "korvi_shared/database/database_model.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/navigator_key.h"
#include "korvi_shared/utils/theme.h"
#include "korvi_shared/views/shared_views.h"

#include <QMetaObject>
#include <QPointer>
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

void AppShell::setBusy(bool busy) {
    if (_busy == busy) return;
    _busy = busy;
    Q_EMIT busyChanged();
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

// The secret key is looked at before the database opens: a key that exists but cannot be used
// stops the start (nothing may write values protected under another key); its file is left as
// it is.
bool secretKeyUsable(StartupError* errors, const S& texts) {
    using Kind = platform::SecretProtector::KeyStatus::Kind;
    const auto status = platform::SecretProtector::checkKey();
    if (status.usable()) return true;
    appLogError(QStringLiteral("secret.key"), status.describe());
    errors->fail(QStringLiteral("secret.key"), status.kind == Kind::WrongSize
                                                   ? texts.secretKeyWrongSize(StartupError::isolated(status.path), QString::number(status.size))
                                                   : texts.secretKeyUnreadable(StartupError::isolated(status.path), status.reason));
    return false;
}

// Opens korvi.db; a failure is a lasting error page, never a passing card.
DatabaseService* openDatabase(LocalShared& settings, StartupError* errors, const S& texts) {
    try {
        DatabaseService& database = DatabaseService::getInstance(settings);
        // The setting first; without one, the local gateway scripts/run names (else the authority's).
        QString gateway = settings.getString(QStringLiteral("zatcaGatewayHost")).value_or(QString()).trimmed();
        if (gateway.isEmpty()) gateway = qEnvironmentVariable("KORVI_ZATCA_GATEWAY").trimmed();
        database.useZatcaGateway(gateway);
        if (database.databaseModel().countUnreadableSecrets() > 0)
            errors->warn(QStringLiteral("secret.key"), texts.secretValuesLost());
        return &database;
    } catch (const DatabaseTooNewError& e) {
        errors->fail(QStringLiteral("database"),
                     texts.databaseTooNew(StartupError::isolated(e.path()), QString::number(e.found()), QString::number(DatabaseModel::kSchemaVersion)));
    } catch (const std::exception& e) {
        errors->fail(QStringLiteral("database"), texts.databaseOpenFailed(StartupError::isolated(platform::appSupportFile(QStringLiteral("korvi.db"))),
                                                                        QString::fromUtf8(e.what())));
    }
    return nullptr;
}

void tightenDataFolder() {
    const QStringList tightened = platform::tightenFolder(platform::appSupportDir());
    if (!tightened.isEmpty())
        appLogError(QStringLiteral("startup.permissions"),
                    QStringLiteral("limited to this account (folders 0700, files 0600): ") + tightened.join(QStringLiteral(", ")));
}

}  // namespace

bool runApplication(QQuickView* view, QObject* windowFrame, const QStringList& arguments) {
    if (!view || !view->engine() || !windowFrame) return false;
    auto* start = new StartSequence(arguments, view);
    AppShell* shell = start->appShell();
    StartupError* errors = start->startupError();

    tightenDataFolder();

    // The string table in force (stored choice, else the system's), so that start-up errors are
    // shown in the user's language.
    LocaleController& locale = LocaleController::instance();
    locale.init();
    const S texts = locale.s();
    start->setLocaleController(&locale);
    start->setDatabaseOpener([errors, texts](LocalShared& settings) -> DatabaseService* {
        return secretKeyUsable(errors, texts) ? openDatabase(settings, errors, texts) : nullptr;
    });
    // Version, alert sink, settings, korvi.db, central state, alert centre; a failed step leaves
    // the error page up and the window still comes up.
    start->prepare();
    DatabaseService* database = start->database();
    // A terminal finds its primary before the first view; the window is not up yet.
    if (start->isTerminal()) QCoro::waitFor(start->bootTerminal());

    // The theme's faces follow the language in force: each language has one that covers its letters.
    registerSharedViews();
    WindowControls::instance().setFrame(windowFrame);
    applyTheme(getTheme(locale.language()));
    QObject::connect(&locale, &LocaleController::localeChanged, view, [&locale] { applyTheme(getTheme(locale.language())); });
    locale.install(view->engine());
    installSLogicTextLookup();

    // Errors the interface reports and nobody handled go to the error log.
    QObject::connect(view->engine(), &QQmlEngine::warnings, view, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& w : warnings) appLogUncaughtError(w.toString(), std::nullopt);
    });

    if (!start->showRoot(view)) return false;

    // The window stays hidden until the root view has been built, then shows in one step; the
    // structural check of the database follows, off the event loop.
    // The start-up repairs run on their own worker from then on too; the start page's spinner
    // turns until both have ended.
    QTimer::singleShot(0, windowFrame, [windowFrame, database, errors, texts, shell, start] {
        showMainWindow(windowFrame);
        if (!database) return shell->setBusy(false);
        auto pending = std::make_shared<int>(2);
        auto oneDone = [shell = QPointer<AppShell>(shell), pending] {
            if (--*pending == 0 && shell) shell->setBusy(false);
        };
        startDatabaseCheck(database->database().path(), errors, texts.databaseDamaged(StartupError::isolated(errors->logFile())), oneDone);
        start->startMaintenance(oneDone);
    });
    return true;
}

}  // namespace korvi
