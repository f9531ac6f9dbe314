#pragma once
// Route "/": the splash's timed loading sequence and where the program goes next. The steps only
// show progress (800 ms, four steps of 650 ms, 500 ms); then the first matching rule replaces
// the splash: no stored device mode → "/device-mode", mode "POS" → "/pos-discovery", no device
// row → "/reconnect", a recovery that has not completed → "/recovery", else (a linked primary) the chart's roots are checked, the periodic sync
// started and "/login" opened. A pending catalog file stops it before any of that.
#include "korvi_pos/screens/startup/startup_clock.h"

#include <QCoro/QCoroTask>
#include "korvi_pos/screens/startup/startup_screen_state.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace korvi {

class AppProvider;
class Router;

// What the splash reads and does, so that the tests can hand their own.
struct SplashEnvironment {
    std::function<bool()> importPending;
    std::function<std::optional<QString>()> deviceMode;
    std::function<bool()> hasDevice;
    // False when the linked device holds no user: the recovery never brought the shop's users in
    // and runs again (unset: the users are there).
    std::function<bool()> hasUsers;
    // True when a recovery of this device was begun and has not completed: it comes before any
    // other screen (unset: none was).
    std::function<bool()> recoveryUnfinished;
    std::function<qint64()> countRoots;
    // Downloads the "accounts" table from the cloud; may throw.
    std::function<QCoro::Task<void>()> pullAccounts;
    std::function<void()> beginAutoSync;
    std::function<void(const QString&)> replaceWith;

    // The program's: the central state, the database service behind it and the router.
    static SplashEnvironment of(AppProvider* provider, Router* router);
};

class SplashState : public StartupScreenState {
    Q_OBJECT
    Q_PROPERTY(QString statusKey READ statusKey NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(int step READ step NOTIFY changed)
public:
    static constexpr int kFirstWaitMs = 800;
    static constexpr int kStepMs = 650;
    static constexpr int kLastWaitMs = 500;
    static constexpr int kStepCount = 4;
    static constexpr int kCompactWidth = 480;

    explicit SplashState(QObject* parent = nullptr);
    ~SplashState() override;

    void setEnvironment(SplashEnvironment environment) { _env = std::move(environment); }
    void setClock(std::shared_ptr<StartupClock> clock) { _clock = std::move(clock); }

    // The string-table key of the current step's text; empty before the first step.
    QString statusKey() const { return _statusKey; }
    double progress() const { return _progress; }
    int step() const { return _step; }  // -1 before the first step

    // The layout below 480 wide; the sequence runs on unchanged.
    Q_INVOKABLE static bool isCompact(double width) { return width < kCompactWidth; }

    // Starts the sequence once (the view calls it when it is first shown).
    Q_INVOKABLE void start();
    // The view is gone: nothing more is shown or routed.
    Q_INVOKABLE void stop() { _shown = false; }
    bool isShown() const { return _shown; }

    // The step texts' keys, in order.
    static const QStringList& stepKeys();

Q_SIGNALS:
    void changed();
    // A step began: the view restarts its progress animation.
    void stepStarted();

private:
    void runStep(int index);
    QCoro::Task<void> route();
    QCoro::Task<void> ensureAccountsTree();

    SplashEnvironment _env;
    std::shared_ptr<StartupClock> _clock;
    QString _statusKey;
    double _progress = 0;
    int _step = -1;
    bool _started = false;
    bool _shown = true;
};

}  // namespace korvi
