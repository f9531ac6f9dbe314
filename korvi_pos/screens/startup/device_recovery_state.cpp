/*
 * Runs the whole recovery as one coroutine: run() awaits downloadTables() and rebuildStock(), then
 * seeds, rebuilds balances, loads caches and checks the result before it opens the login. The
 * outcome of each download lands in _results, which the later steps read to decide on seeding, on
 * the error text and on what a retry may skip. Two different ends can meet a waiting run: _shown
 * is false once the view has left, while a null QPointer means the object itself is destroyed.
 * After every wait the pointer has to be tested before a member is touched. Progress is the number
 * of finished steps plus a share of the current one.
 */
#include "korvi_pos/screens/startup/device_recovery_state.h"

#include "korvi_pos/providers/app_provider.h"
#include "korvi_pos/shell/router.h"
#include "korvi_shared/alerts/alert_center.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/shop/database_service_bulk.h"
#include "korvi_shared/device/device_seeding.h"
#include "korvi_shared/ledger/account_helper.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/sales/session_helper.h"
#include "korvi_shared/ledger/bond_to_journal_entry_migration.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/sync/recovery_mark.h"
#include "korvi_shared/utils/app_log.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>
#include <coroutine>
#include <stdexcept>

namespace korvi {

namespace {

// Resumes the coroutine after `ms` on the given clock. The application is the timer's context:
// the screen may go meanwhile, and the run must still resume to release the upload.
struct ClockWait {
    // Shared ownership keeps the clock alive for the wait, even when the screen that supplied it
    // has been destroyed.
    std::shared_ptr<StartupClock> clock;
    int ms;
    // Zero or a negative time goes straight on without suspending, so no timer is set up.
    bool await_ready() const noexcept { return ms <= 0; }
    void await_suspend(std::coroutine_handle<> h) { clock->after(ms, QCoreApplication::instance(), [h] { h.resume(); }); }
    void await_resume() const noexcept {}
};

// missingTables() requires at least one row in each of these, whatever their downloads reported.
const QStringList& neededTables() {
    static const QStringList tables = {QStringLiteral("users"), QStringLiteral("accounts"), QStringLiteral("units")};
    return tables;
}

QVariantMap textDetail(const QString& text) { return {{QStringLiteral("text"), text}}; }

QVariantMap keyedDetail(const QString& key, QVariantList args) {
    return {{QStringLiteral("key"), key}, {QStringLiteral("args"), args}};
}

// A text shorter than the limit comes back whole. The log and the screen use the same cut.
QString cut(const QString& text) { return text.left(SyncService::kFailureDescriptionChars); }

// The latest time a recovered document was made, when any was.
std::optional<DateTime> latestRecordTime(SqliteDatabase& db) {
    std::optional<DateTime> latest;
    // max() over an empty table yields SQL NULL, which is not a string and is passed over; a text
    // that does not parse is passed over too. With nothing usable in all three tables the result
    // stays empty.
    for (const char* sql : {"SELECT max(createdAt) FROM sales", "SELECT max(createdAt) FROM purchases", "SELECT max(createdAt) FROM journal_entries"}) {
        const Json value = db.queryValue(sql);
        if (!value.is_string()) continue;
        const std::optional<DateTime> at = DateTime::parse(value.get<std::string>());
        if (at && (!latest || *latest < *at)) latest = at;
    }
    return latest;
}

}  // namespace

// Runs after the check has passed, when the downloaded sessions are in the database. A session
// without a finish time is an open one; their ids go to the helper first, and only then is the
// current session read again.
void DeviceRecoveryState::markRecoveredOpenShifts() {
    DatabaseService& service = *database();
    QStringList open;
    for (const Json& row : service.database().query("SELECT id FROM sessions WHERE finished IS NULL")) open << qstr(row["id"]);
    service.sessionHelper->setRecoveredOpenShifts(open);
    service.session = service.sessionHelper->openedSessions();
}

// A clock behind the shop's records would date the next documents before them: the owner is told
// while the clock can still be set, before the first sale.
void DeviceRecoveryState::warnOfAClockBehind() {
    DatabaseService& service = *database();
    const std::optional<DateTime> latest = latestRecordTime(service.database());
    const DateTime now = _now ? _now() : DateTime::now();
    // The order matters: latest is tested before it is dereferenced. The comparison is strict, so
    // with the clock at 10:00 a last record of 10:05 gives no notice, and one of 10:06 does.
    if (!latest || !(now.addMicros(kClockToleranceMs * 1000LL) < *latest) || !service.alertCenter) return;
    // Sixteen characters reach to the minute: "2024-05-01T09:30:12" becomes "2024-05-01 09:30".
    // The current time is local already, so only the record's time is converted before the two are
    // shown side by side.
    const QString clock = QString::fromStdString(now.toIso()).left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
    const QString last = QString::fromStdString(latest->toLocal().toIso()).left(16).replace(QLatin1Char('T'), QLatin1Char(' '));
    const QString title = logicText("clockBehindTitle", QStringLiteral("This device's clock is behind"));
    const QString message = logicText("clockBehindMessage",
                                      QStringLiteral("The clock shows %1, earlier than the shop's last record (%2). Set the date and "
                                                     "time before selling: documents made now would be dated before it.")
                                          .arg(clock, last),
                                      {clock, last});
    service.alertCenter->postNotice(QStringLiteral("clockBehind"), title, message);
}

// The number of entries must equal kTableCount, because kStepCount is built from it; a table added
// here alone would push the progress past 1. The first name is the one used for the download, the
// recovery mark and _results, the second only picks the text on the screen.
const std::vector<DeviceRecoveryState::TableStep>& DeviceRecoveryState::tableSteps() {
    static const std::vector<TableStep> steps = {
        {QStringLiteral("users"), QStringLiteral("users")},
        {QStringLiteral("items"), QStringLiteral("products")},
        {QStringLiteral("categories"), QStringLiteral("categories")},
        {QStringLiteral("units"), QStringLiteral("units")},
        {QStringLiteral("accounts"), QStringLiteral("accounts")},
        {QStringLiteral("financial_periods"), QStringLiteral("syncingFinancialData")},
        {QStringLiteral("sessions"), QStringLiteral("closeSession")},
        {QStringLiteral("sales"), QStringLiteral("sales")},
        {QStringLiteral("purchases"), QStringLiteral("purchases")},
        {QStringLiteral("journal_entries"), QStringLiteral("bonds")},
        {QStringLiteral("stock_movements"), QStringLiteral("stockMovements")},
        {QStringLiteral("stocktakes"), QStringLiteral("stocktake")},
        {QStringLiteral("fee_definitions"), QStringLiteral("recoveryFees")},
        {QStringLiteral("cost_centers"), QStringLiteral("recoveryCostCenters")},
        {QStringLiteral("restaurant_tables"), QStringLiteral("restaurantTables")},
        {QStringLiteral("boms"), QStringLiteral("recoveryBillsOfMaterials")},
        {QStringLiteral("work_orders"), QStringLiteral("recoveryWorkOrders")},
        {QStringLiteral("bonds"), QStringLiteral("recoveryVouchers")},
        {QStringLiteral("fixed_assets"), QStringLiteral("fixedAssets")},
        {QStringLiteral("depreciation_runs"), QStringLiteral("recoveryDepreciationRuns")},
    };
    return steps;
}

// run() and downloadTables() copy the clock when they begin, so another one has to be set before
// start().
DeviceRecoveryState::DeviceRecoveryState(QObject* parent)
    : StartupScreenState(parent), _clock(std::make_shared<TimerStartupClock>()) {}

DeviceRecoveryState::~DeviceRecoveryState() { _shown = false; }

// A service that was handed in wins over the provider's. The result is null when there is neither;
// run() tests for that once, and the private steps it calls rely on it.
DatabaseService* DeviceRecoveryState::database() const {
    if (_database) return _database;
    return _provider ? &_provider->databaseService() : nullptr;
}

// _started is not reset, so a second call from the view cannot begin a parallel run; later runs
// come through retry().
void DeviceRecoveryState::start() {
    if (_started) return;
    _started = true;
    _stepKey = QStringLiteral("initializing");
    Q_EMIT changed();
    // The returned task is dropped on purpose: a QCoro task starts at once and goes on by itself
    // when its handle is destroyed.
    run();
}

void DeviceRecoveryState::retry() {
    // An error key is present only after a failed run. A run that is still going, was stopped or
    // has completed therefore cannot be repeated from here.
    if (_running || _errorKey.isEmpty()) return;
    _errorKey.clear();
    _errorArgument.clear();
    _errorDetails.clear();
    _progress = 0;
    _stepKey = QStringLiteral("retrying");
    Q_EMIT changed();
    run();
}

void DeviceRecoveryState::close() {
    // Stopping comes first, so that a run still waiting finds _shown false and does not open the
    // login over the link screen.
    stop();
    if (_openLinkScreen) _openLinkScreen();
    else if (_router) _router->replace(QStringLiteral("/reconnect"));
}

QStringList DeviceRecoveryState::skippedRecords() const {
    QStringList out;
    for (const SyncService::RecoveryTableResult& r : _results)
        for (const SyncService::SkippedRecord& skipped : r.skipped) out << r.table + QLatin1Char(' ') + skipped.id + QStringLiteral(": ") + skipped.reason;
    return out;
}

void DeviceRecoveryState::continueToLogin() {
    // Before completion the checks have not passed, and after stop() another screen may be in
    // place; the call does nothing in both cases.
    if (!_completed || !_shown) return;
    openLogin();
}

void DeviceRecoveryState::openLogin() {
    if (_openLogin) _openLogin();
    else if (_router) _router->replace(QStringLiteral("/login"));
}

void DeviceRecoveryState::setStep(const QString& key) {
    _stepKey = key;
    // The detail belongs to the step before; left in place, its row numbers would stand under the
    // new step's text.
    _detail.clear();
    Q_EMIT changed();
}

void DeviceRecoveryState::setDetail(QVariantMap detail) {
    _detail = std::move(detail);
    Q_EMIT changed();
}

// Moves the bar within the current step. With 3 steps done and 50 of 200 rows, the progress is
// 3.25 / 24, shown as 13 percent. A total of zero counts as a full step, which also avoids the
// division.
void DeviceRecoveryState::setProgressOf(qint64 done, qint64 total) {
    const double share = total > 0 ? double(done) / double(total) : 1.0;
    _progress = (_stepsDone + share) / kStepCount;
    Q_EMIT changed();
}

// Closes the current step. The value equals what setProgressOf() gives for a full share, so the
// bar does not jump when the last row is followed by this call.
void DeviceRecoveryState::countStep() {
    ++_stepsDone;
    _progress = double(_stepsDone) / kStepCount;
    Q_EMIT changed();
}

// Keeps one entry per table: a retry overwrites the failed outcome in its place, so the check and
// the error text see only the latest one.
void DeviceRecoveryState::storeResult(const SyncService::RecoveryTableResult& result) {
    for (SyncService::RecoveryTableResult& r : _results) {
        if (r.table == result.table) {
            r = result;
            return;
        }
    }
    _results.push_back(result);
}

// The pointer leads into _results and may dangle after the next storeResult(); use it before then.
const SyncService::RecoveryTableResult* DeviceRecoveryState::resultOf(const QString& table) const {
    for (const SyncService::RecoveryTableResult& r : _results)
        if (r.table == table) return &r;
    return nullptr;
}

QCoro::Task<void> DeviceRecoveryState::run() {
    DatabaseService* service = database();
    if (!service) co_return;
    SyncService* sync = &service->syncService();
    QPointer<DeviceRecoveryState> self(this);
    std::shared_ptr<StartupClock> clock = _clock;

    // Set before the first wait, so retry() is refused for as long as this run lasts.
    _running = true;
    _completed = false;
    // Counting starts from zero on a retry as well, because the tables that are skipped are
    // counted again.
    _stepsDone = 0;
    _errorKey.clear();
    _errorArgument.clear();
    _errorDetails.clear();
    _progress = 0;
    _stepKey.clear();
    _detail.clear();
    _warningCount = 0;
    Q_EMIT changed();
    sync->beginRecovery();
    // Until the end below the shop counts as partly here, across restarts too.
    if (!RecoveryMark::unfinished(service->database())) RecoveryMark::begin(service->database());

    // Each way out below releases the upload once; `self` is null once the screen is gone.
    const auto abandon = [sync] { sync->endRecovery(); };
    try {
        const bool downloaded = co_await downloadTables(self, sync);
        // The object is gone here, so not even _running may be written; only the captured sync
        // service is still used.
        if (!self) co_return abandon();
        if (!downloaded || !_shown) {
            // No error key is set on this path: the user left, and nothing is shown as failed.
            _running = false;
            co_return abandon();
        }

        QCoro::Task<void> stock = rebuildStock();
        co_await stock;
        if (!self) co_return abandon();
        seedDefaultData();
        // The cloud's balances are not the device's: every account is made to equal its lines.
        service->rebuildBalancesFromJEs();
        loadCaches();

        setStep(QStringLiteral("verifyingData"));
        // The counts are taken once, after seeding, and serve both the display and the check, so
        // default rows made above count as present.
        const std::vector<std::pair<QString, qint64>> counts = service->getDatabaseStats();
        for (const auto& [table, count] : counts) {
            setDetail(textDetail(table + QStringLiteral(": ") + QString::number(count)));
            // The wait only makes each count readable: 20 tables at 80 ms take 1.6 seconds.
            ClockWait shown{clock, kStatShownMs};
            co_await shown;
            if (!self) co_return abandon();
        }

        const QStringList missing = missingTables(counts);
        if (!missing.isEmpty()) {
            // The mark stays unfinished on this path, and _results keeps the good downloads for
            // the retry. The error key and _running are both settled before changed(), since
            // retry() looks at both.
            _errorKey = QStringLiteral("recoveryMissingData");
            _errorArgument = missing.join(QStringLiteral(", "));
            _errorDetails = failureDetails(counts);
            _detail.clear();
            _running = false;
            Q_EMIT changed();
            co_return abandon();
        }
        // Only a recovery that passed the check clears the mark; doing it earlier would let a
        // restart skip what is still lacking.
        RecoveryMark::finish(service->database());
        markRecoveredOpenShifts();
        warnOfAClockBehind();
        countStep();
        _progress = 1;
        _completed = true;
        _running = false;
        Q_EMIT changed();
        // The upload is released before automatic syncing begins. From here on stop() matters only
        // for the login: a view that left during the later steps still gets its recovery
        // completed.
        abandon();
        service->beginAutoSync();
        // What was left out stays on the screen until the user has read it.
        if (!_shown || !skippedRecords().isEmpty()) co_return;
        openLogin();
    } catch (const std::exception& e) {
        const QString text = cut(QString::fromUtf8(e.what()));
        appLogRecoveryFailure(QStringLiteral("phase"), text);
        if (self) {
            _running = false;
            if (_shown) {
                _errorKey = QStringLiteral("recoveryFailed");
                _errorArgument = text;
                _errorDetails = text;
            }
            Q_EMIT changed();
        }
        abandon();
    }
}

QCoro::Task<bool> DeviceRecoveryState::downloadTables(QPointer<DeviceRecoveryState> self, SyncService* sync) {
    std::shared_ptr<StartupClock> clock = _clock;
    SqliteDatabase& db = database()->database();
    // What an earlier run got, in this program or before a restart, is not downloaded again.
    const QSet<QString> downloadedBefore = RecoveryMark::tablesDone(db);
    // Returns false only when the run has to end, because of stop() or a destroyed object. A
    // failed table does not end the loop; it is recorded, and missingTables() stops the recovery
    // later.
    for (const TableStep& step : tableSteps()) {
        if (!_shown) co_return false;
        const SyncService::RecoveryTableResult* earlier = resultOf(step.table);
        // The first test covers this object's own runs, the second what the mark in the database
        // remembers. A skipped table still counts as a step: on a retry with 19 tables in place
        // the bar moves to 19 / 24 before the last download.
        if ((earlier && !earlier->error) || downloadedBefore.contains(step.table)) {
            countStep();
            continue;
        }
        setStep(step.textKey);
        // The callback holds the QPointer and not this, because the download can outlive the
        // screen. It receives the total before the rows done, whereas setProgressOf() and the
        // text's arguments take the rows done first. _detail is set directly, so that one
        // changed() covers both values.
        SyncService::RecoveryProgress progress = [self](const QString&, qint64 total, qint64 done) {
            if (!self || !self->_shown) return;
            self->_detail = total > 0 ? keyedDetail(QStringLiteral("rowProgress"), {done, total}) : QVariantMap();
            self->setProgressOf(done, total);
        };
        QCoro::Task<SyncService::RecoveryTableResult> download = sync->recoverDataFromServer(step.table, progress);
        const SyncService::RecoveryTableResult result = co_await download;
        if (!self) co_return false;
        // Stored before _shown is looked at, so a table that finished while the view was leaving
        // is not lost.
        storeResult(result);
        if (result.error) {
            appLogRecoveryFailure(step.table, cut(result.description.isEmpty() ? *result.error : result.description));
        } else {
            // Marked only after success; a failed table stays unmarked and is requested again by
            // the next run.
            RecoveryMark::tableDone(db, step.table);
        }
        if (!_shown) co_return false;
        countStep();
        _detail.clear();
        // At 120 ms each, the pauses after 20 downloads add 2.4 seconds. A stop during the pause
        // is noticed at the top of the loop, or by run() after the last table.
        ClockWait pause{clock, kPauseAfterTableMs};
        co_await pause;
        if (!self) co_return false;
    }
    co_return true;
}

QCoro::Task<void> DeviceRecoveryState::rebuildStock() {
    DatabaseService* service = database();
    QPointer<DeviceRecoveryState> self(this);
    setStep(QStringLiteral("rebuildingStock"));
    // On its worker: a long movement history must not freeze the screen.
    QCoro::Task<StockRebuildResult> rebuild = service->runStockRebuildFromLedgerOnWorker();
    const StockRebuildResult result = co_await rebuild;
    // The worker may finish after the screen was destroyed; run() makes the same test right after
    // this returns.
    if (!self) co_return;
    countStep();
    setDetail(keyedDetail(QStringLiteral("stockRestoredCount"), {result.restored}));
    qInfo().noquote() << QStringLiteral("[recovery] stock rebuild: %1 ledger-backed, %2 corrected, %3 without ledger, %4 below zero, %5 ms")
                             .arg(result.restored)
                             .arg(result.changed)
                             .arg(result.skippedNoLedger)
                             .arg(result.negative.size())
                             .arg(result.elapsedMicros / 1000);
    // Both kinds need the user's attention but do not stop the recovery: 3 products without
    // movements and 2 below zero give a warning count of 5.
    const int needCount = result.skippedNoLedger + int(result.negative.size());
    if (needCount > 0) {
        _warningCount = needCount;
        Q_EMIT changed();
    }
}

void DeviceRecoveryState::seedDefaultData() {
    DatabaseService& service = *database();
    setStep(QStringLiteral("creatingDefaultData"));
    // A shop whose users exist in the cloud gets no administrator of this device's own, even
    // when they could not be downloaded: the check below stops for them instead.
    const SyncService::RecoveryTableResult* users = resultOf(QStringLiteral("users"));
    if (users && !users->error && users->rows == 0) EnhancedSalesExtension::ensureDefaultUser(service);
    EnhancedSalesExtension::ensureDefaultUnit(service);
    EnhancedSalesExtension::resyncSerialCounters(service);
    service.financialPeriodHelper->initializeFinancialPeriodSystem();
    // The default chart is made only when there are no accounts at all, so it is not mixed into a
    // downloaded one.
    if (service.accountHelper->findAccounts().empty()) {
        // The chart alone: the user, the unit and the period were seen to above.
        EnhancedSalesExtension::seedChartOfAccounts(service, [this](int done, int total) {
            _detail = keyedDetail(QStringLiteral("rowProgress"), {done, total});
            setProgressOf(done, total);
        });
    }
    // The downloaded vouchers become journal lines once, now that the entries and accounts are
    // all here (and their numbers counted above): one the shop has converted already is only
    // removed, and the balances rebuilt next take in the lines of the others.
    if (BondToJournalEntryMigration(service.database()).run() > 0) service.reloadCachedCounters();
    countStep();
    _detail.clear();
    Q_EMIT changed();
}

void DeviceRecoveryState::loadCaches() {
    DatabaseService& service = *database();
    setStep(QStringLiteral("loadingCaches"));
    // Runs once the balances have been rebuilt, and the alerts are recomputed after it, so neither
    // works from the state before the download.
    service.applicationStarted();
    if (service.alertCenter) service.alertCenter->recompute();
    countStep();
}

QStringList DeviceRecoveryState::missingTables(const std::vector<std::pair<QString, qint64>>& counts) const {
    QStringList missing;
    for (const QString& table : neededTables()) {
        const auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == table; });
        // A table that does not appear in the counts is treated like an empty one.
        if (it == counts.end() || it->second == 0) missing << table;
    }
    // A shop is recovered whole or not at all: any table that did not come stops the recovery.
    for (const SyncService::RecoveryTableResult& r : _results) {
        // Local rows do not excuse a failed download: accounts seeded here still leave "accounts"
        // on the list. The contains() test keeps a table that is both empty and failed from being
        // named twice.
        if (r.error && !missing.contains(r.table)) missing << r.table;
    }
    return missing;
}

// Builds a text such as "Local row counts: {users: 2, accounts: 0}", followed by one indented line
// for each failed table. The description is preferred, and the bare error stands in when it is
// empty.
QString DeviceRecoveryState::failureDetails(const std::vector<std::pair<QString, qint64>>& counts) const {
    QStringList shown;
    for (const auto& [table, count] : counts) shown << table + QStringLiteral(": ") + QString::number(count);
    QStringList lines{QStringLiteral("Local row counts: {") + shown.join(QStringLiteral(", ")) + QLatin1Char('}')};
    for (const SyncService::RecoveryTableResult& r : _results) {
        if (!r.error) continue;
        lines << QStringLiteral("  \u00b7 ") + r.table + QStringLiteral(": ") + cut(r.description.isEmpty() ? *r.error : r.description);
    }
    return lines.join(QLatin1Char('\n'));
}

}  // namespace korvi
