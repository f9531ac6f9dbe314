/*
 * Builds the program's services and connects them in stages: prepare() opens the database and
 * creates the objects that rest on it, bootTerminal() looks for a terminal's primary, showRoot()
 * hands the objects to QML and loads the root view, and startMaintenance() runs the repairs. The
 * order counts, because the boot needs the terminal decision made by prepare(), and showRoot()
 * takes its start route from the boot's outcome. A failing step ends prepare() early, but
 * showRoot() can still run to show the error, with the objects of later steps left null.
 */
#include "korvi_pos/shell/start_sequence.h"

#include "korvi_pos/import_export/import_export_registration.h"
#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/providers/sell_tabs_provider.h"
#include "korvi_pos/screens/startup/startup_screens.h"
#include "korvi_pos/screens/terminal/terminal_screens.h"
#include "korvi_pos/screens/catalog/catalog_registration.h"
#include "korvi_pos/screens/finance/finance_registration.h"
#include "korvi_pos/screens/documents/documents_registration.h"
#include "korvi_pos/screens/reports/reports_registration.h"
#include "korvi_pos/screens/home/home_registration.h"
#include "korvi_pos/screens/sell/sell_registration.h"
#include "korvi_pos/screens/settings/settings_registration.h"
#include "korvi_pos/screens/stocktake/stocktake_registration.h"
#include "korvi_pos/services/notifications/notification_service.h"
#include "korvi_pos/shell/auto_updater.h"
#include "korvi_pos/services/lan/lan_discovery_service.h"
#include "korvi_pos/services/lan/primary_server_service.h"
#include "korvi_pos/pos_terminal/pos_terminal_api_client.h"
#include "korvi_pos/pos_terminal/terminal_sell_gateway.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/alerts/alert_stack.h"
#include "korvi_shared/device/device_helper.h"
#include "korvi_pos/shell/app_shell.h"
#include "korvi_pos/shell/dialog_service.h"
#include "korvi_pos/ui_kit/qml_modules.h"
#include "korvi_pos/shell/router.h"
#include "korvi_pos/shell/startup_error.h"
#include "korvi_pos/ui_kit/alert_bell_model.h"
#include "korvi_pos/ui_kit/kit_registration.h"
#include "korvi_pos/ui_kit/message_bar.h"
#include "korvi_pos/ui_kit/snackbar_alert_stack.h"
#include "korvi_pos/ui_kit/sync_status_chip.h"
#include "korvi_pos/ui_kit/title_bar_session.h"
#include "korvi_shared/l10n/locale_controller.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/device/startup_maintenance.h"
#include "korvi_shared/sync/network_clients.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/sync/sync_status_service.h"
#include "korvi_shared/zatca/zatca_retry_service.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/utils/local_shared.h"
#include "korvi_shared/utils/navigator_key.h"

#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTimer>

#include <cstdio>

namespace korvi {

// Members are initialised in the order the header declares them, so _arguments is filled before
// the route and the shell read it. Moving its declaration below theirs would make them read a list
// that is not constructed yet.
StartSequence::StartSequence(QStringList arguments, QObject* parent)
    : QObject(parent),
      _arguments(std::move(arguments)),
      _startRoute(startRouteFor(_arguments)),
      _shell(new AppShell(_arguments, this)),
      _errors(new StartupError(this)) {}

// Services that live longer than this object hold plain pointers to its parts, and those are taken
// back here. The child objects are deleted later, in the QObject base destructor, so the provider
// is still alive throughout this body.
StartSequence::~StartSequence() {
    if (_alertCenter) _alertCenter->stop();
    // The sync service keeps a raw pointer to the sweep, which the unique_ptr frees right after
    // this body. A sweep exists only once the database has opened, so _database needs no check of
    // its own.
    if (_zatcaRetry) _database->syncService().setZatcaRetry(nullptr);
    // Cleared only while it is still this start's bar; one installed by someone else since then
    // stays.
    if (rootMessageBar() == _messageBar) setRootMessageBar(nullptr);
    if (_appProvider) {
        // The server outlives this start; the waiter server and database it was given do not.
        PrimaryServerService& lanServer = PrimaryServerService::instance();
        // Stopped first, so that the server is not running while its waiter server and device
        // source are removed.
        lanServer.stop();
        lanServer.setWaiterServer(nullptr);
        lanServer.setDeviceProvider(nullptr);
    }
}

AppProvider* StartSequence::appProvider() const { return _appProvider; }
SellTabsProvider* StartSequence::sellTabs() const { return _sellTabs; }
AlertCenter* StartSequence::alertCenter() const { return _alertCenter; }
SnackbarModel* StartSequence::snackbar() const { return _snackbar; }
MessageBarModel* StartSequence::messageBar() const { return _messageBar; }
Router* StartSequence::router() const { return _router; }

QString StartSequence::startRouteFor(const QStringList& arguments) { return AppShell::startRouteFor(arguments); }

bool StartSequence::isTerminalDevice(const DatabaseService& database) {
    // All three must hold: with the mode on but an empty host the device starts as an ordinary
    // till. prepare() and bootTerminal() dereference primaryHost on the strength of this check.
    return database.device && database.device->posTerminalMode && database.device->primaryHost &&
           !database.device->primaryHost->isEmpty();
}

bool StartSequence::failed() const { return _errors->active(); }
QString StartSequence::failedStep() const { return _errors->step(); }

// Returns false in every case, so that a step of prepare() can report and leave in one statement.
bool StartSequence::fail(const QString& step, const QString& message) {
    _errors->fail(step, message);  // the page and app_log.txt
    std::fprintf(stderr, "[main] start-up step %s failed: %s\n", qPrintable(step), qPrintable(message));
    return false;
}

bool StartSequence::prepare() {
    installNetworkClientSettings();
    AppVersion::ensureInitialized();

    // From here on the logic layer's alerts reach the screen.
    _snackbar = new SnackbarModel(this);
    AlertStack::install(std::make_shared<SnackbarAlertStack>(_snackbar));
    _messageBar = new MessageBarModel(this);
    setRootMessageBar(_messageBar);
    NotificationService::instance().initialize();

    // A handed-in store wins over the process-wide one. This is a reference to an object outside
    // the function, which matters for the updater's callback below, as it runs after prepare() has
    // returned.
    LocalShared& settings = _settings ? *_settings : LocalShared::getInstance();
    if (!_locale) _locale = &LocaleController::instance();
    try {
        _database = _openDatabase ? _openDatabase(settings) : &DatabaseService::getInstance(settings);
    } catch (const std::exception& e) {
        return fail(QStringLiteral("database"), QString::fromUtf8(e.what()));
    }
    if (!_database) {
        // A null database without a reported failure gets a general message here. When the opener
        // has already reported one, only standard error is written, since fail() would log the
        // same failure a second time.
        if (!failed()) return fail(QStringLiteral("database"), QStringLiteral("korvi.db could not be opened"));
        std::fprintf(stderr, "[main] start-up step %s failed: %s\n", qPrintable(failedStep()), qPrintable(_errors->message()));
        return false;
    }

    // Created before anything in it can fail, so the root view gets a provider object even when
    // init() throws.
    _appProvider = new AppProvider(this);
    try {
        // The handlers are tried in order: the narrower AssetLoadError comes first so that a font
        // failure is reported as "fonts" and not under the general "appProvider" step.
        _appProvider->init(*_database, settings, _locale);
    } catch (const AssetLoadError& e) {
        return fail(QStringLiteral("fonts"), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        return fail(QStringLiteral("appProvider"), QString::fromUtf8(e.what()));
    }
    // A device row without a mode becomes a primary. This has to come before the isPrimary() test
    // further down, which decides whether the LAN server starts.
    if (!_appProvider->deviceMode() && _database->device) _appProvider->setDeviceMode(QStringLiteral("PRIMARY"));

    // A terminal boots against its primary and sells through it; that client is the terminal's.
    _terminal = isTerminalDevice(*_database);
    if (_terminal) {
        // Sales go to the primary whatever the boot finds; the client has the stored host until then.
        PosTerminalApiClient& client = PosTerminalApiClient::instance();
        client.init(*_database->device->primaryHost);
        _appProvider->setSellGateway(std::make_shared<TerminalSellGateway>(client));
        // The terminal's language: the stored choice, else Arabic, never the system's.
        _locale->setTerminalApp(true);
        _locale->init();
    }
    // The LAN server's device source and waiter server are set in every mode; the server starts
    // on a primary with the switch on. A port already taken is logged and the program goes on.
    PrimaryServerService& lanServer = PrimaryServerService::instance();
    // The callback captures the database pointer and not this object, and reads the device row at
    // each call, so a row changed later is seen without setting the source again.
    lanServer.setDeviceProvider([database = _database] { return database->device; });
    lanServer.setWaiterServer(&_appProvider->waiterServer());
    // Errors cross this boundary as text: an empty string means the server started, anything else
    // is the exception's message.
    _appProvider->setPosServerControl({.start = [&lanServer]() -> QString {
                                           try {
                                               lanServer.start();
                                               return {};
                                           } catch (const std::exception& e) {
                                               return QString::fromUtf8(e.what());
                                           }
                                       },
                                       .stop = [&lanServer] { lanServer.stop(); }});
    // A terminal does not start the server here even with the switch on, as it is itself a client
    // of a primary.
    if (!_terminal && _appProvider->isPrimary() && _appProvider->posServerEnabled()) {
        try {
            lanServer.start();
        } catch (const std::exception& e) {
            qWarning().noquote() << QStringLiteral("[main] LAN server not started: ") + QString::fromUtf8(e.what());
        }
    }

    // first() needs a non-empty list, which the route guarantees: "/import" is chosen from the
    // first argument. Started with "menu.kpos", the program keeps that name as the pending file.
    if (_startRoute == QLatin1String("/import")) _appProvider->setPendingImportFile(_arguments.first());

    // The centre lives as long as the database service that keeps it.
    _database->alertCenter = std::make_shared<AlertCenter>(*_database);
    // The database's shared pointer owns the centre; this is a guarded pointer that turns null
    // when the centre is destroyed.
    _alertCenter = _database->alertCenter.get();
    DatabaseListener& listener = _database->databaseListener();
    // Both handlers hold a copy of the guarded pointer, so a call after the centre has gone does
    // nothing. A stock change names its item and updates that one alone, while a stored purchase
    // recomputes everything.
    listener.onItemStockChanged = [center = _alertCenter](const QString& itemId) {
        if (center) center->incrementalUpdate(itemId);
    };
    listener.onPurchaseStored = [center = _alertCenter](const Buy&) {
        if (center) center->recompute();
    };
    _alertCenter->start();
    // Documents the gateway has not answered yet are taken again in the background; the sweep
    // does nothing on a device without e-invoice credentials.
    _zatcaRetry = std::make_unique<ZatcaRetryService>(*_database);
    _zatcaRetry->start();
    // The cloud tick from here on; without a cloud address it sends nothing.
    _database->beginAutoSync();
    // The updater asks the cloud's host, read again at every check so a changed address counts.
    AutoUpdater::instance().setAddressSource([&settings] { return SyncService::cloudAddress(settings); });
    AutoUpdater::instance().setNoticeCenter(_alertCenter);
    AutoUpdater::instance().start();
    // A borrowed pointer: the destructor withdraws it before the sweep is freed.
    _database->syncService().setZatcaRetry(_zatcaRetry.get());  // and after each push connection

    // The rate is asked of the provider when needed, with 15.0 standing in once the provider is
    // gone. The connection below makes the tabs read it again after each change of the provider.
    _sellTabs = new SellTabsProvider([provider = _appProvider] { return provider ? provider->vatRate() : 15.0; }, this);
    connect(_appProvider, &AppProvider::changed, _sellTabs, &SellTabsProvider::refreshVatRate);
    if (_locale) connect(_locale, &LocaleController::localeChanged, _sellTabs, &SellTabsProvider::retranslateDefaultNames);
    // The router asks for the user at every lookup, so a log-in or log-out counts from the next
    // navigation on without the router being told. No user and no provider both give null.
    _router = new Router([provider = _appProvider]() -> const User* {
        return provider && provider->user() ? &*provider->user() : nullptr;
    }, this);
    return true;
}

// Type registrations, context properties and the start route all come before setSource(), because
// the root view's bindings are evaluated while it loads. What needs the root object itself, such
// as the dialogs, follows after it.
bool StartSequence::showRoot(QQuickView* view) {
    if (!view || !view->engine()) return false;
    installUiKit(view->engine());
    // A module left out of the installation would make its windows fall over when they open.
    if (const QStringList absent = QmlModules::missing(*view->engine(), QmlModules::required()); !absent.isEmpty() && _errors)
        _errors->warn(QStringLiteral("qml"), QmlModules::missingText(absent));
    installStartupScreens();
    installTerminalScreens();
    registerHomeTypes();
    registerSellTypes();
    registerCatalogTypes();
    registerImportExportTypes();
    registerFinanceTypes();
    registerSettingsTypes();
    registerDocumentTypes();
    registerReportTypes();
    registerStocktakeProductionTypes();
    TitleBarSession::instance().attach(_appProvider, _router);
    TitleBarSession::instance().attachTabs(_sellTabs);
    AlertBellModel::setDefaultCenter(_alertCenter);
    // After a failed opening there is no database to ask, and the chip gets no default service.
    if (_database && _database->isOpen()) SyncStatusChipState::setDefaultService(&_database->syncService().statusService());
    QQmlContext* context = view->rootContext();
    context->setContextProperty(QStringLiteral("appShell"), _shell);
    context->setContextProperty(QStringLiteral("startupError"), _errors);
    context->setContextProperty(QStringLiteral("snackbarModel"), _snackbar.data());
    context->setContextProperty(QStringLiteral("messageBar"), _messageBar.data());
    context->setContextProperty(QStringLiteral("appProvider"), _appProvider.data());
    context->setContextProperty(QStringLiteral("sellTabs"), _sellTabs.data());
    context->setContextProperty(QStringLiteral("alertCenter"), _alertCenter.data());
    context->setContextProperty(QStringLiteral("router"), _router.data());
    // Without a finished boot the outcome is empty and counts as stranded, which opens
    // "/pos-discovery"; any other outcome opens "/pos-login".
    if (_terminal) {
        // The root view opens where the boot left the terminal.
        _shell->setStartRoute(terminalRoute(_terminalOutcome.value_or(PosTerminalBootOutcome::stranded)));
        view->setTitle(QStringLiteral("Korvi POS Terminal"));
    }
    view->setResizeMode(QQuickView::SizeRootObjectToView);
    view->setSource(QUrl(QStringLiteral("qrc:/korvi_pos/shell/RootView.qml")));
    // A qrc page loads synchronously, so the status is final here and an error in the QML shows up
    // at once.
    if (view->status() != QQuickView::Ready || !view->rootObject()) return false;

    LocaleController& locale = _locale ? *_locale : LocaleController::instance();
    NavigatorKey::Context navigator;
    navigator.localeCode = [&locale] { return locale.locale(); };
    navigator.overlay = view->rootObject();
    navigatorKey().attach(std::move(navigator));
    DialogService::setRoot(new DialogService(view->engine(), view->rootObject(), this));
    // Going through push() means a notification's route is resolved like any other: a user without
    // the needed role lands on home.
    NotificationService::instance().setNavigator([router = _router](const QString& route) {
        if (router) router->push(route);
    });
    if (_terminal) {
        // A session the primary no longer knows: the cashier is told why and logs in again.
        PosTerminalApiClient::instance().setSessionLostHandler([router = _router, provider = _appProvider](const QString& reason) {
            // The login screen shows the same reason in its box (PosTerminalApiClient::takeSessionLoss).
            const bool revoked = reason.contains(QStringLiteral("revoked"));
            const QString why = revoked ? logicText("posLoginRevoked", QStringLiteral("The Primary has revoked this terminal. Unlink it and pair it again."))
                                        : logicText("posSessionExpired", QStringLiteral("The Primary no longer knows this session: it was "
                                                                                        "restarted or the session expired. Nothing was saved."));
            qWarning().noquote() << QStringLiteral("[pos-api] session lost: ") + reason;
            AlertStack::instance().showAlert(
                {logicText("posSessionLost", QStringLiteral("Your session on the primary has ended; please log in again")), why}, true);
            // Once the request's caller has dealt with the refusal: its screen goes with the move.
            QTimer::singleShot(0, router, [router, provider] {
                // The user is cleared before the move, so the login route is resolved with nobody
                // logged in.
                if (provider) provider->setUser(std::nullopt);
                // A second loss reported while the login is already showing does not load the page
                // again.
                if (router && router->currentRoute() != QStringLiteral("/pos-login")) router->replace(QStringLiteral("/pos-login"));
            });
        });
    }

    return true;
}

QString StartSequence::terminalRoute(PosTerminalBootOutcome outcome) {
    return outcome == PosTerminalBootOutcome::stranded ? QStringLiteral("/pos-discovery") : QStringLiteral("/pos-login");
}

// This object must outlive the awaited boot, since the outcome is written to a member after the
// suspension.
QCoro::Task<PosTerminalBootOutcome> StartSequence::bootTerminal() {
    if (!_terminal || !_database || !_database->device) co_return PosTerminalBootOutcome::stranded;
    // Created at the first boot and never deleted, so later boots share it and no suspended boot
    // can lose it.
    static LanDiscoveryService* discovery = new LanDiscoveryService();
    DatabaseService* database = _database;
    const auto onHostChanged = [database](QString host) -> QCoro::Task<void> {
        if (!database->device) co_return;
        // The change is made on a copy of the row, so a failed write leaves the host in memory as
        // it was.
        Device row = *database->device;
        row.primaryHost = host;
        if (!database->deviceHelper->updateDevice(row)) throw std::runtime_error("the primary's new address could not be stored");
    };
    // If this throws, the outcome stays empty and showRoot() treats the terminal as stranded.
    _terminalOutcome = co_await PosTerminalApp::bootstrap(onHostChanged, _database->device->primaryDeviceId,
                                                          *_database->device->primaryHost, *discovery,
                                                          PosTerminalApiClient::instance());
    std::fprintf(stderr, "[main] terminal boot: %s\n", qPrintable(toString(*_terminalOutcome)));
    co_return *_terminalOutcome;
}

// Without a usable database `done` is called before this returns, so a caller waiting for the
// repairs is not left hanging; the null result says that none run.
StartupMaintenance* StartSequence::startMaintenance(std::function<void()> done) {
    if (!_database || failed()) {
        if (done) done();
        return nullptr;
    }
    // Made once and reused, so a second call does not start a second worker object or double the
    // progress lines.
    if (!_maintenance) {
        _maintenance = new StartupMaintenance(*_database, this);
        connect(_maintenance, &StartupMaintenance::progress, this, [](int finished, int total, const QString& marker, bool failed) {
            std::fprintf(stderr, "[main] start-up repair %d/%d %s%s\n", finished, total, qPrintable(marker),
                         failed ? " failed (will retry next boot)" : "");
        });
    }
    // Repairs that have already ended would not signal again for this caller, so `done` runs at
    // once. Otherwise it is connected before start(), so that a quick finish is not missed, and
    // for a single call, so that a later finish does not repeat it.
    if (done) {
        if (_maintenance->isDone()) done();
        else connect(_maintenance, &StartupMaintenance::finished, this, std::move(done), Qt::SingleShotConnection);
    }
    _maintenance->start();
    return _maintenance;
}

}  // namespace korvi
