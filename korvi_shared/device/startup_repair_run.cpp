// The facade's side of the once-only start-up repairs (the repairs themselves are in
// startup_repairs.cpp): run over the program's connection, then the caches brought up to date.
// The running program hands them to a worker thread instead (StartupMaintenance).
#include "korvi_shared/ledger/journal_entry.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "korvi_shared/database/migrations/heal_marker.h"
#include "korvi_shared/ledger/posting_account.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/device/startup_repairs.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/app_log.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/local_shared.h"

namespace korvi {

void DatabaseService::runStartupRepairs() {
    if (!_db || syncService().recoveryUnfinished()) return;
    _mirrorLegacyMigrationMarkers();
    buildMonthTotalsIfMissing(database());
    _postOpeningInventoryJournalEntryIfNeeded();
    for (const GuardedRepair& repair : dueStartupRepairs(*_shared)) {
        try {
            RepairConnection connection(database(), syncService().inFlightRows());
            connection.user = user ? user->name : QStringLiteral("system");
            const RepairResult result = repair.run(connection);
            finishStartupRepair(repair, result);
        } catch (const std::exception& e) {
            startupRepairFailed(repair, QString::fromUtf8(e.what()));
        }
    }
    afterStartupRepairs();
}

void DatabaseService::finishStartupRepair(const GuardedRepair& repair, const RepairResult& result) {
    if (!HealMarker::mark(*_shared, QString::fromUtf8(repair.marker), AppVersion::version)) {
        startupRepairFailed(repair, QStringLiteral("the repair marker could not be stored"));
        return;
    }
    databaseConsole(repairSucceededLine(repair, result));
}

void DatabaseService::startupRepairFailed(const GuardedRepair& repair, const QString& error) {
    databaseConsole(QString::fromUtf8(repair.failure) + error);
    appLogError(QStringLiteral("startup.repair"), QString::fromUtf8(repair.marker) + QStringLiteral(": ") + error);
}

void DatabaseService::afterStartupRepairs() {
    // The repairs wrote balances, stock and movements behind the caches and the open screens.
    reloadAccountCache();
    if (!_listener) return;
    for (const char* table : {"accounts", "items", "stock_movements"}) _listener->notifyUIUpdate(QString::fromUtf8(table));
}

void DatabaseService::_mirrorLegacyMigrationMarkers() {
    if (_db) mirrorLegacyMigrationMarkers(*_db, *_shared);
}

void DatabaseService::_postOpeningInventoryJournalEntryIfNeeded() {
    if (!_db) return;
    try {
        if (const auto value = openingInventoryValueDue(*_db)) postOpeningInventoryEntry(*value);
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] perpetual-opening JE heal failed: ") + QString::fromUtf8(e.what()));
    }
}

void DatabaseService::postOpeningInventoryEntry(double value) {
    try {
        if (!device || accounts.empty()) return;
        const Account* inventory = accounts.findByNo(QStringLiteral("124"));
        const Account* equity = postingAccountIn(accounts, QStringLiteral("32"));
        if (!inventory || !equity) return;
        // Asked again here: the value may have been worked out on another connection.
        if (database().queryValue("SELECT COUNT(*) AS c FROM journal_entries WHERE note LIKE '[perpetual-inventory-opening]%'")
                .get<qint64>() > 0) {
            return;
        }
        JournalEntry entry;
        entry.serialNo = getCurrentJournalEntryNo();
        entry.date = entry.createdAt = DateTime::now();
        entry.type = QStringLiteral("opening");
        entry.user = QStringLiteral("system");
        entry.userName = QStringLiteral("Perpetual Inventory Opening");
        entry.note = QStringLiteral("[perpetual-inventory-opening] Opening inventory at cost from upgrade migration");
        entry.lines = {JournalEntryLine::makeDebit(*inventory->id, inventory->name, inventory->accountNo, value),
                       JournalEntryLine::makeCredit(*equity->id, equity->name, equity->accountNo, value)};
        if (!journalEntryHelper->createJournalEntry(entry)) {
            databaseConsole(QStringLiteral("[database] perpetual-opening JE rejected (likely balance guard) — value=") +
                            QString::number(value) + QStringLiteral("; retry next boot"));
        } else {
            databaseConsole(QStringLiteral("[database] posted perpetual-inventory opening JE value=") + QString::number(value));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] perpetual-opening JE heal failed: ") + QString::fromUtf8(e.what()));
    }
}

namespace {

template <typename Fn>
RepairResult onProgramConnection(DatabaseService& service, Fn repair) {
    RepairConnection connection(service.database(), service.syncService().inFlightRows());
    connection.user = service.user ? service.user->name : QStringLiteral("system");
    return repair(connection);
}

}  // namespace

RepairResult DatabaseService::rebuildBalancesFromJEs() {
    const RepairResult result = onProgramConnection(*this, rebuildBalancesFromJournal);
    reloadAccountCache();
    return result;
}

RepairResult DatabaseService::runPrimaryUnitConversionHeal() { return onProgramConnection(*this, healPrimaryUnitConversion); }

RepairResult DatabaseService::runStockLedgerReconcile() {
    const RepairResult result = onProgramConnection(*this, reconcileStockLedger);
    if (result.count > 0 && _listener) _listener->notifyUIUpdate(QStringLiteral("stock_movements"));
    return result;
}

RepairResult DatabaseService::runAccountSyncBackfill() { return onProgramConnection(*this, backfillAccountSync); }
RepairResult DatabaseService::runBomSyncBackfill() { return onProgramConnection(*this, backfillBomSync); }
RepairResult DatabaseService::runCostCenterSyncBackfill() { return onProgramConnection(*this, backfillCostCenterSync); }
RepairResult DatabaseService::runWorkOrderSyncBackfill() { return onProgramConnection(*this, backfillWorkOrderSync); }
RepairResult DatabaseService::runImportedCatalogSyncBackfill() {
    return onProgramConnection(*this, backfillImportedCatalogSync);
}

}  // namespace korvi
