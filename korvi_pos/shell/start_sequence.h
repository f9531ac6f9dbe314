#pragma once
// The program's start, in its fixed order: network settings, start route, version, alert sink,
// settings store, database, central state, device mode, terminal decision, LAN server, pending
// catalog file, alert centre, then the root view. A step that fails (database, fonts, central
// state) is written to app_log.txt and standard error, and the root view shows the lasting
// start-up error page naming it; nothing that needs that service starts.
#include "korvi_pos/pos_terminal/pos_terminal_app.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QQuickView;

namespace korvi {

class AlertCenter;
class AppProvider;
class AppShell;
class StartupError;
class DatabaseService;
class LocalShared;
class LocaleController;
class MessageBarModel;
class Router;
class SellTabsProvider;
class SnackbarModel;
class StartupMaintenance;
class ZatcaRetryService;

class StartSequence : public QObject {
    Q_OBJECT
public:
    // The open database, or null when opening failed and the failure was already reported on
    // the start-up error page; an exception is reported as the "database" step.
    using DatabaseOpener = std::function<DatabaseService*(LocalShared&)>;

    explicit StartSequence(QStringList arguments, QObject* parent = nullptr);
    ~StartSequence() override;

    // Tests hand their own settings store and database; the program uses the process-wide ones.
    void setSettings(LocalShared* settings) { _settings = settings; }
    void setDatabaseOpener(DatabaseOpener opener) { _openDatabase = std::move(opener); }
    void setLocaleController(LocaleController* locale) { _locale = locale; }

    // "/import" when the first argument ends with ".kpos" (case-sensitive), else "/".
    static QString startRouteFor(const QStringList& arguments);
    // A terminal runs when the device row says so and names its primary.
    static bool isTerminalDevice(const DatabaseService& database);

    // Steps up to the root view. False when a step failed (startupError() says which).
    bool prepare();
    // Hands the state objects to `view` and loads the root view (the lasting error page after a
    // failed step). The string table and theme are installed on the view beforehand. False when
    // the root view cannot be made.
    bool showRoot(QQuickView* view);
    // After the first frame: the start-up repairs on their worker (none when the start failed).
    // `done` runs on the loop once they have ended.
    StartupMaintenance* startMaintenance(std::function<void()> done = {});
    // On a terminal, after prepare(): finds the primary (a new address is written to the device
    // row) and points the terminal client at it. Bounded by the probes' time-outs.
    QCoro::Task<PosTerminalBootOutcome> bootTerminal();
    std::optional<PosTerminalBootOutcome> terminalOutcome() const { return _terminalOutcome; }
    // Where a terminal's root view opens: the discovery of a primary when the boot stranded,
    // else the terminal's login.
    static QString terminalRoute(PosTerminalBootOutcome outcome);

    QString startRoute() const { return _startRoute; }
    bool failed() const;
    QString failedStep() const;
    bool isTerminal() const { return _terminal; }

    AppShell* appShell() const { return _shell; }
    StartupError* startupError() const { return _errors; }

    AppProvider* appProvider() const;
    SellTabsProvider* sellTabs() const;
    AlertCenter* alertCenter() const;
    // The e-invoice retry sweep, armed once the database is up (none when the start failed).
    ZatcaRetryService* zatcaRetry() const { return _zatcaRetry.get(); }
    SnackbarModel* snackbar() const;
    MessageBarModel* messageBar() const;
    Router* router() const;
    DatabaseService* database() const { return _database; }

private:
    bool fail(const QString& step, const QString& message);

    QStringList _arguments;
    QString _startRoute;
    LocalShared* _settings = nullptr;
    LocaleController* _locale = nullptr;
    DatabaseOpener _openDatabase;
    DatabaseService* _database = nullptr;
    AppShell* _shell;
    StartupError* _errors;
    bool _terminal = false;
    std::optional<PosTerminalBootOutcome> _terminalOutcome;
    QPointer<AppProvider> _appProvider;
    QPointer<SellTabsProvider> _sellTabs;
    QPointer<AlertCenter> _alertCenter;
    std::unique_ptr<ZatcaRetryService> _zatcaRetry;
    QPointer<StartupMaintenance> _maintenance;
    QPointer<SnackbarModel> _snackbar;
    QPointer<MessageBarModel> _messageBar;
    QPointer<Router> _router;
};

}  // namespace korvi
