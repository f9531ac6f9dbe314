/*
 * Runs the due repairs on a worker with its own database connection and applies their outcomes on
 * this object's thread. start() fixes the list and raises the sync service's recoveryDepth; the
 * worker posts one queued call per repair; when its future ends, complete() posts the opening
 * entry, lowers the depth and emits finished. The cancel flag is the one piece of state both
 * threads share; the worker changes the other members only through queued calls.
 */
#include "korvi_shared/device/startup_maintenance.h"

#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/migrations/startup_repairs.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/database_worker.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/app_log.h"

#include <QFutureWatcher>

namespace korvi {

StartupMaintenance::StartupMaintenance(DatabaseService& service, QObject* parent) : QObject(parent), _service(service) {}

StartupMaintenance::~StartupMaintenance() {
    // Set first, so the worker stops posting and leaves before its next repair; one already under
    // way still runs to its end.
    _cancelled->store(true);
    // complete() will not run any more for a run cut short here, so its share of the depth is
    // given back.
    if (_running) --_service.syncService().recoveryDepth;
}

void StartupMaintenance::start() {
    // A database that is not open leaves _done unset, so a later call can still start the repairs.
    if (_running || _done || !_service.isOpen()) return;
    if (_service.syncService().recoveryUnfinished()) {
        // A partly recovered shop is not repaired: its books are not whole yet, and what a repair
        // made of them (an opening entry above all) would travel to the cloud. The next start
        // after the recovery has completed runs them.
        _done = true;
        // Queued, so a listener that connects right after start() returns still gets the signal.
        QMetaObject::invokeMethod(this, [this] { Q_EMIT finished(); }, Qt::QueuedConnection);
        return;
    }
    // Has to come before the due list is read, because that list is worked out once from the
    // markers in the store.
    _service._mirrorLegacyMigrationMarkers();
    const std::vector<GuardedRepair> due = dueStartupRepairs(_service.shared());
    _total = int(due.size());
    _running = true;
    ++_service.syncService().recoveryDepth;

    // Posted events die with their target, and the target stops the worker's posting before it
    // goes (the program joins the worker at quit), so the raw pointer is safe here.
    StartupMaintenance* self = this;
    // The worker holds its own reference to the flag, which therefore outlives this object.
    auto cancelled = _cancelled;
    // Read here on the loop, so that the worker need not touch the service.
    const QString user = _service.user ? _service.user->name : QStringLiteral("system");
    QFuture<void> work = runOnOwnConnection<void>(_service.database().path(), [self, due, cancelled, user](SqliteDatabase& db) {
        auto toLoop = [self, cancelled](auto fn) {
            if (!cancelled->load()) QMetaObject::invokeMethod(self, std::move(fn), Qt::QueuedConnection);
        };
        // Outside the try blocks: an exception here ends the whole run before the first repair.
        buildMonthTotalsIfMissing(db);
        try {
            // Worked out before the repairs, from the balances and stock as they stand. A failure
            // costs only the opening entry, and the repairs still run.
            const std::optional<double> opening = openingInventoryValueDue(db);
            toLoop([self, opening] { self->_openingValue = opening; });
        } catch (const std::exception& e) {
            databaseConsole(QStringLiteral("[database] perpetual-opening JE heal failed: ") + QString::fromUtf8(e.what()));
        }
        for (const GuardedRepair& repair : due) {
            // Repairs not reached keep no marker and are due again at the next start.
            if (cancelled->load()) return;
            // Stays empty when the repair throws, which is how repairEnded tells failure from
            // success.
            std::optional<RepairResult> result;
            QString error;
            try {
                RepairConnection connection(db);
                connection.user = user;
                result = repair.run(connection);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
            }
            toLoop([self, repair, result, error] { self->repairEnded(repair, result, error); });
        }
    });
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        QString failure;
        try {
            // The work is already over, so this does not block; it is called because it rethrows
            // an exception stored in the future.
            watcher->waitForFinished();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        }
        watcher->deleteLater();
        complete(failure);
    });
    watcher->setFuture(work);
}

void StartupMaintenance::repairEnded(const GuardedRepair& repair, const std::optional<RepairResult>& result,
                                     const QString& error) {
    if (result) _service.finishStartupRepair(repair, *result);
    else _service.startupRepairFailed(repair, error);
    // Failed repairs count as well, so progress still reaches the total.
    ++_finished;
    Q_EMIT progress(_finished, _total, QString::fromUtf8(repair.marker), !result);
}

void StartupMaintenance::complete(const QString& failure) {
    if (!failure.isEmpty()) {
        databaseConsole(QStringLiteral("[database] start-up repairs stopped (will retry next boot): ") + failure);
        appLogError(QStringLiteral("startup.repair"), failure);
    }
    if (_openingValue) _service.postOpeningInventoryEntry(*_openingValue);
    _service.afterStartupRepairs();
    _running = false;
    _done = true;
    // Lowered only after the opening entry, so the hold covers that too. _running is already
    // false, so the destructor does not lower it a second time.
    --_service.syncService().recoveryDepth;
    Q_EMIT finished();
}

}  // namespace korvi
