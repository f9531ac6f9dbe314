/*
 * Runs a timed chain of steps and then picks the next route from the stored state. start()
 * schedules runStep(), which reschedules itself through the clock until the last index and then
 * leads to route(). What the splash reads and opens goes through the functions in _env, so
 * setEnvironment() and setClock() belong before start(). On the path to login the coroutine first
 * tries to complete the accounts, and an exception there is logged without blocking the login.
 */
#include "korvi_pos/screens/startup/splash_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/device/user_helper.h"
#include "korvi_shared/sync/sync_service.h"

#include <QDebug>

#include <stdexcept>

namespace korvi {

namespace {

// A free coroutine: its arguments live in its own frame, whatever becomes of the caller's lambda.
QCoro::Task<void> pullAccountsInto(QPointer<AppProvider> app) {
    if (!app) co_return;
    DatabaseService* service = &app->databaseService();
    // The task is held in a named local so that it lives across the co_await; app is checked again
    // afterwards because it may be gone by then.
    QCoro::Task<SyncService::RecoveryTableResult> download = service->syncService().recoverDataFromServer(QStringLiteral("accounts"));
    co_await download;
    // The rows were written on the download's own connection: the cached chart follows them.
    if (app) service->reloadAccountCache();
}

}  // namespace

SplashEnvironment SplashEnvironment::of(AppProvider* provider, Router* router) {
    QPointer<AppProvider> app(provider);
    QPointer<Router> routes(router);
    SplashEnvironment env;
    env.importPending = [app] { return app && app->pendingImportFile().has_value(); };
    env.deviceMode = [app]() -> std::optional<QString> { return app ? app->deviceMode() : std::nullopt; };
    env.hasDevice = [app] { return app && app->hasDevice(); };
    // With the provider gone this answers true, unlike hasDevice, so a missing provider is not
    // taken for a device without users.
    env.hasUsers = [app] { return !app || !app->databaseService().userHelper->findUsers().empty(); };
    env.recoveryUnfinished = [app] { return app && app->databaseService().syncService().recoveryUnfinished(); };
    env.countRoots = [app]() -> qint64 { return app ? app->databaseService().accountHelper->countRoots() : 0; };
    env.pullAccounts = [app] { return pullAccountsInto(app); };
    env.beginAutoSync = [app] {
        if (app) app->databaseService().beginAutoSync();
    };
    env.replaceWith = [routes](const QString& route) {
        if (routes) routes->replace(route);
    };
    return env;
}

SplashState::SplashState(QObject* parent) : StartupScreenState(parent), _clock(std::make_shared<TimerStartupClock>()) {}

SplashState::~SplashState() { _shown = false; }

const QStringList& SplashState::stepKeys() {
    static const QStringList keys = {QStringLiteral("initializing"), QStringLiteral("loadingData"),
                                     QStringLiteral("connectingToSyncService"), QStringLiteral("ready")};
    return keys;
}

void SplashState::start() {
    // A second call does nothing, even when a pending import ended the chain early.
    if (_started) return;
    _started = true;
    // The provider and router are captured here, so the view must have set both by now; an
    // environment without replaceWith is replaced whole.
    if (!_env.replaceWith) _env = SplashEnvironment::of(_provider, _router);
    _clock->after(kFirstWaitMs, this, [this] {
        // Started with a catalog file: the import flow above owns the screen.
        if (_env.importPending && _env.importPending()) return;
        runStep(0);
    });
}

// Index 0 to 3 shows a step, with progress 0.25, 0.5, 0.75 and 1.0; index 4 equals kStepCount and
// leads to routing. The waits add up to 800 + 4 × 650 + 500 = 3900 ms.
void SplashState::runStep(int index) {
    if (!_shown) return;
    if (index == kStepCount) {
        _clock->after(kLastWaitMs, this, [this] {
            if (_shown) route();
        });
        return;
    }
    _step = index;
    _statusKey = stepKeys().at(index);
    _progress = double(index + 1) / kStepCount;
    Q_EMIT changed();
    Q_EMIT stepStarted();
    _clock->after(kStepMs, this, [this, index] { runStep(index + 1); });
}

QCoro::Task<void> SplashState::route() {
    const std::optional<QString> mode = _env.deviceMode ? _env.deviceMode() : std::nullopt;
    if (!mode) co_return _env.replaceWith(QStringLiteral("/device-mode"));
    // Checked before the device row, so a terminal goes to discovery whether or not it has one.
    if (*mode == QLatin1String("POS")) co_return _env.replaceWith(QStringLiteral("/pos-discovery"));
    if (!_env.hasDevice || !_env.hasDevice()) co_return _env.replaceWith(QStringLiteral("/reconnect"));
    if (_env.recoveryUnfinished && _env.recoveryUnfinished()) co_return _env.replaceWith(QStringLiteral("/recovery"));
    if (_env.hasUsers && !_env.hasUsers()) co_return _env.replaceWith(QStringLiteral("/recovery"));

    QPointer<SplashState> self(this);
    try {
        co_await ensureAccountsTree();
    } catch (const std::exception& e) {
        qInfo().noquote() << QStringLiteral("[splash] accounts bootstrap: ") + QString::fromUtf8(e.what());
    }
    // _env belongs to this object, so it must not be touched if the splash was destroyed during
    // the wait.
    if (!self) co_return;
    // Sync starts even if the view was stopped meanwhile; only the navigation depends on _shown.
    if (_env.beginAutoSync) _env.beginAutoSync();
    if (_shown) _env.replaceWith(QStringLiteral("/login"));
}

QCoro::Task<void> SplashState::ensureAccountsTree() {
    const qint64 roots = _env.countRoots ? _env.countRoots() : 0;
    if (roots >= 5) co_return;
    qInfo().noquote() << QStringLiteral("[splash] accounts-tree partial (%1/5 roots) — pulling from server").arg(roots);
    try {
        if (_env.pullAccounts) {
            QCoro::Task<void> pull = _env.pullAccounts();  // named: see pullAccountsInto
            co_await pull;
        }
    } catch (const std::exception& e) {
        qInfo().noquote() << QStringLiteral("[splash] accounts pull failed: ") + QString::fromUtf8(e.what());
    }
}

}  // namespace korvi
