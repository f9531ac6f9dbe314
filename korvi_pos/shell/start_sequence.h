#pragma once
// The program's start, in its fixed order: network settings, start route, version, alert sink,
// settings store, database, central state, device mode, terminal decision, LAN server, pending
// catalog file, error hook, alert centre, then the root view and the window. A step that fails
// (database, fonts, central state) is written to app_log.txt and standard error, and the root
// view shows the start-up error page naming it; nothing that needs that service starts.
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
class DatabaseService;
class LocalShared;
class LocaleController;
class MessageBarModel;
class Router;
class SellTabsProvider;
class SnackbarModel;

struct StartFailure {
    QString step;     // "database", "fonts", "appProvider"
    QString message;  // the error, as logged
};

class StartSequence : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString startRoute READ startRoute CONSTANT)
    Q_PROPERTY(bool failed READ failed CONSTANT)
    Q_PROPERTY(QString failedStep READ failedStep CONSTANT)
    Q_PROPERTY(QString failureMessage READ failureMessage CONSTANT)
    Q_PROPERTY(QString logFile READ logFile CONSTANT)
public:
    using DatabaseOpener = std::function<DatabaseService&(LocalShared&)>;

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

    // Steps up to the root view. False when a step failed (failure() says which).
    bool prepare();
    // Builds the root view over `view` (the error page after a failed step) and asks the window
    // to show itself after the first frame. False when the root view cannot be made.
    bool showRoot(QQuickView* view, QObject* windowFrame);

    QString startRoute() const { return _startRoute; }
    bool failed() const { return _failure.has_value(); }
    const std::optional<StartFailure>& failure() const { return _failure; }
    QString failedStep() const { return _failure ? _failure->step : QString(); }
    QString failureMessage() const { return _failure ? _failure->message : QString(); }
    QString logFile() const;
    bool isTerminal() const { return _terminal; }

    AppProvider* appProvider() const;
    SellTabsProvider* sellTabs() const;
    AlertCenter* alertCenter() const;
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
    std::optional<StartFailure> _failure;
    bool _terminal = false;
    QPointer<AppProvider> _appProvider;
    QPointer<SellTabsProvider> _sellTabs;
    QPointer<AlertCenter> _alertCenter;
    QPointer<SnackbarModel> _snackbar;
    QPointer<MessageBarModel> _messageBar;
    QPointer<Router> _router;
};

}  // namespace korvi
