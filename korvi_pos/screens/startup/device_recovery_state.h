#pragma once
// Route "/recovery": fills the database of a device that was just linked. Every table of the shop
// is downloaded, one after another (a table an earlier run got, in this program or before a
// restart, is not downloaded again), stock is
// rebuilt from the movements, the minimum data for working is made where the download left it
// empty (no administrator of its own when the shop has users, or their download failed), the
// account balances are rebuilt from the downloaded journal lines, the document counters follow
// the downloaded documents, the caches reload and the result is checked. Records the cloud sent
// that cannot be read are left out and listed; the screen then stays on its summary until the
// user goes on. Missing users, accounts or units, or any failed download, stop it with Retry: a
// shop is recovered whole or not at all, and until it is the program comes back here at every
// start. Otherwise "/login" replaces the screen. The cloud upload is held off for each run, and
// released exactly once on every way out.
#include "korvi_pos/screens/startup/startup_clock.h"
#include "korvi_pos/screens/startup/startup_screen_state.h"
#include "korvi_shared/sync/sync_service.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <vector>

namespace korvi {

class DatabaseService;

class DeviceRecoveryState : public StartupScreenState {
    Q_OBJECT
    Q_PROPERTY(QString stepKey READ stepKey NOTIFY changed)
    // {key, args} for a string-table text with arguments, or {text} as it stands; empty: none.
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(int percent READ percent NOTIFY changed)
    Q_PROPERTY(bool completed READ completed NOTIFY changed)
    Q_PROPERTY(int warningCount READ warningCount NOTIFY changed)
    Q_PROPERTY(QString errorKey READ errorKey NOTIFY changed)
    Q_PROPERTY(QString errorArgument READ errorArgument NOTIFY changed)
    Q_PROPERTY(QString errorDetails READ errorDetails NOTIFY changed)
    Q_PROPERTY(int stepsDone READ stepsDone NOTIFY changed)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    // "table id: reason" of every downloaded record that could not be read and was left out.
    Q_PROPERTY(QStringList skippedRecords READ skippedRecords NOTIFY changed)
public:
    static constexpr int kTableCount = 20;
    static constexpr int kStepCount = kTableCount + 4;  // the downloads, stock, default data, caches, verification
    static constexpr int kPauseAfterTableMs = 120;
    static constexpr int kStatShownMs = 80;
    // How far the device's clock may be behind the latest recovered document without a notice.
    static constexpr qint64 kClockToleranceMs = 5 * 60 * 1000;

    struct TableStep {
        QString table;
        QString textKey;
    };
    // The downloads, in order, with the string-table key of each one's step text.
    static const std::vector<TableStep>& tableSteps();

    explicit DeviceRecoveryState(QObject* parent = nullptr);
    ~DeviceRecoveryState() override;

    // Tests hand their own database service, clock and way to the login.
    void setDatabase(DatabaseService* database) { _database = database; }
    void setClock(std::shared_ptr<StartupClock> clock) { _clock = std::move(clock); }
    void setOpenLogin(std::function<void()> open) { _openLogin = std::move(open); }
    void setOpenLinkScreen(std::function<void()> open) { _openLinkScreen = std::move(open); }
    // The local time "now" (tests set the device's clock).
    void setNow(std::function<DateTime()> now) { _now = std::move(now); }

    QString stepKey() const { return _stepKey; }
    QVariantMap detail() const { return _detail; }
    double progress() const { return _progress; }
    int percent() const { return int(_progress * 100); }
    bool completed() const { return _completed; }
    int warningCount() const { return _warningCount; }
    // "recoveryMissingData" (argument: the tables) or "recoveryFailed" (argument: the error).
    QString errorKey() const { return _errorKey; }
    QString errorArgument() const { return _errorArgument; }
    QString errorDetails() const { return _errorDetails; }
    int stepsDone() const { return _stepsDone; }
    bool running() const { return _running; }
    QStringList skippedRecords() const;
    // Every download's outcome so far, in the order first downloaded; kept across retries.
    const std::vector<SyncService::RecoveryTableResult>& results() const { return _results; }

    // Starts the recovery once (the view calls it after its first frame).
    Q_INVOKABLE void start();
    // After a stop with an error: runs again, skipping the tables already downloaded.
    Q_INVOKABLE void retry();
    // The view is gone: the run ends at its next check without opening the login.
    Q_INVOKABLE void stop() { _shown = false; }
    // The title bar's close: the recovery stops and the link screen comes back.
    Q_INVOKABLE void close();
    // After a recovery that left records out: the user has read the list; the login opens.
    Q_INVOKABLE void continueToLogin();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> run();
    QCoro::Task<bool> downloadTables(QPointer<DeviceRecoveryState> self, SyncService* sync);
    QCoro::Task<void> rebuildStock();
    void seedDefaultData();
    void loadCaches();
    void warnOfAClockBehind();
    void markRecoveredOpenShifts();
    void openLogin();
    // The tables the program cannot work without that are empty here or whose download failed.
    QStringList missingTables(const std::vector<std::pair<QString, qint64>>& counts) const;
    QString failureDetails(const std::vector<std::pair<QString, qint64>>& counts) const;
    void storeResult(const SyncService::RecoveryTableResult& result);
    const SyncService::RecoveryTableResult* resultOf(const QString& table) const;
    void setStep(const QString& key);
    void setDetail(QVariantMap detail);
    void setProgressOf(qint64 done, qint64 total);
    void countStep();
    DatabaseService* database() const;

    DatabaseService* _database = nullptr;
    std::shared_ptr<StartupClock> _clock;
    std::function<void()> _openLogin;
    std::function<void()> _openLinkScreen;
    std::function<DateTime()> _now;
    QString _stepKey;
    QVariantMap _detail;
    double _progress = 0;
    bool _completed = false;
    int _warningCount = 0;
    QString _errorKey;
    QString _errorArgument;
    QString _errorDetails;
    int _stepsDone = 0;
    bool _started = false;
    bool _running = false;
    bool _shown = true;
    std::vector<SyncService::RecoveryTableResult> _results;
};

}  // namespace korvi
