// The once-only start-up repairs of DatabaseService and the opening inventory entry. Each repair
// is one transaction: it finishes whole or leaves the database as it was, and its marker is
// written only after the commit, so a failed repair runs again at the next start.
#include "korvi_shared/models/journal_entry.h"
#include "korvi_shared/models/stock_movement.h"
#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/database_model.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/helpers/journal_entry_helper.h"
#include "korvi_shared/services/helpers/ledger_balances.h"
#include "korvi_shared/services/helpers/stock_movement_helper.h"
#include "korvi_shared/services/migrations/heal_marker.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/services/sync/sync_service.h"
#include "korvi_shared/utils/app_version.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/finance_utils.h"
#include "korvi_shared/utils/local_shared.h"

#include <QElapsedTimer>

#include <cmath>
#include <functional>

namespace korvi {

namespace {

constexpr double kQtyTolerance = 0.0001;

struct Stopwatch {
    QElapsedTimer timer;
    Stopwatch() { timer.start(); }
    qint64 micros() const { return timer.nsecsElapsed() / 1000; }
};

struct GuardedRepair {
    const char* marker;
    std::optional<QString> sinceVersion;
    // The success line is head + N + tail + T + " ms".
    const char* head;
    const char* tail;
    const char* failure;
};

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

}  // namespace

void DatabaseService::runStartupRepairs() {
    if (!_db) return;
    auto guarded = [this](const GuardedRepair& r, RepairResult (DatabaseService::*worker)()) {
        if (HealMarker::isApplied(*_shared, QString::fromUtf8(r.marker), r.sinceVersion)) return;
        try {
            const RepairResult result = (this->*worker)();
            if (!HealMarker::mark(*_shared, QString::fromUtf8(r.marker), AppVersion::version)) {
                throw std::runtime_error("the repair marker could not be stored");
            }
            databaseConsole(QString::fromUtf8(r.head) + QString::number(result.count) + QString::fromUtf8(r.tail) +
                            QString::number(result.elapsedMicros / 1000) + QStringLiteral(" ms"));
        } catch (const std::exception& e) {
            databaseConsole(QString::fromUtf8(r.failure) + errorText(e));
        }
    };

    _mirrorLegacyMigrationMarkers();
    _postOpeningInventoryJournalEntryIfNeeded();
    guarded({"v1.5.3_balance_heal", QStringLiteral("1.5.3"), "[database] v1.5.3 balance heal: replayed ",
             " JE line side(s) in ", "[database] v1.5.3 balance heal failed (will retry next boot): "},
            &DatabaseService::rebuildBalancesFromJEs);
    guarded({"primary_unit_conversion_heal", QStringLiteral("2.1.4"), "[database] primary-unit conversion heal: ",
             " unit(s) reset to 1.0, in ", "[database] primary-unit conversion heal failed (will retry next boot): "},
            &DatabaseService::runPrimaryUnitConversionHeal);
    guarded({"account_sync_backfill", QStringLiteral("2.1.5"), "[database] account sync backfill: ",
             " account(s) enqueued, in ", "[database] account sync backfill failed (will retry next boot): "},
            &DatabaseService::runAccountSyncBackfill);
    guarded({"bom_sync_backfill", QStringLiteral("2.1.7"), "[database] bom sync backfill: ", " bom(s) enqueued, in ",
             "[database] bom sync backfill failed (will retry next boot): "},
            &DatabaseService::runBomSyncBackfill);
    guarded({"cost_center_sync_backfill", QStringLiteral("2.1.7"), "[database] cost-center sync backfill: ",
             " row(s) enqueued, in ", "[database] cost-center sync backfill failed (will retry next boot): "},
            &DatabaseService::runCostCenterSyncBackfill);
    guarded({"work_order_sync_backfill", QStringLiteral("2.1.7"), "[database] work-order sync backfill: ",
             " row(s) enqueued, in ", "[database] work-order sync backfill failed (will retry next boot): "},
            &DatabaseService::runWorkOrderSyncBackfill);
    guarded({"imported_catalog_sync_backfill", std::nullopt, "[database] imported catalog backfill: ",
             " row(s) enqueued in ", "[database] imported catalog backfill failed: "},
            &DatabaseService::runImportedCatalogSyncBackfill);
    guarded({"stock_ledger_reconcile", std::nullopt, "[database] stock ledger reconcile: ", " correction(s) in ",
             "[database] stock ledger reconcile failed: "},
            &DatabaseService::runStockLedgerReconcile);
}

void DatabaseService::_mirrorLegacyMigrationMarkers() {
    if (!_db) return;
    try {
        if (!_db->queryOne("SELECT name FROM sqlite_master WHERE type='table' AND name='db_migrations'")) return;
        for (const Json& row : _db->query("SELECT name, appliedAt FROM db_migrations")) {
            const QString name = row["name"].is_string() ? qstr(row["name"]) : QString();
            if (name.isEmpty() || HealMarker::isApplied(*_shared, name)) continue;
            QString appliedAt = row["appliedAt"].is_string() ? qstr(row["appliedAt"]) : QString();
            if (appliedAt.isEmpty()) appliedAt = DateTime::now().toIsoQ();
            if (!_shared->setString(HealMarker::_key(name), QStringLiteral("legacy@") + appliedAt)) {
                throw std::runtime_error("the settings store could not be written");
            }
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] legacy marker mirror failed: ") + errorText(e));
    }
}

void DatabaseService::_postOpeningInventoryJournalEntryIfNeeded() {
    if (!_db) return;
    try {
        if (!device || accounts.empty()) return;
        const Account* inventory = accounts.findByNo(QStringLiteral("124"));
        if (!inventory) {
            databaseConsole(QStringLiteral("[database] perpetual-opening heal: account 124 missing, skip"));
            return;
        }
        if (std::abs(inventory->balance) > 0.01) return;
        if (_db->queryValue("SELECT COUNT(*) AS c FROM journal_entries WHERE note LIKE '[perpetual-inventory-opening]%'")
                .get<qint64>() > 0) {
            return;
        }
        if (_db->queryValue("SELECT COUNT(*) AS c FROM items WHERE qty > 0").get<qint64>() == 0) return;
        const double value = computeInventoryValueAtCost(*_db);
        if (value < 0.01) return;
        const Account* equity = accounts.findByNo(QStringLiteral("32"));
        if (!equity) {
            databaseConsole(QStringLiteral("[database] perpetual-opening heal: account 32 missing, skip"));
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
            databaseConsole(QStringLiteral("[database] posted perpetual-inventory opening JE value=") +
                            QString::number(value));
        }
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("[database] perpetual-opening JE heal failed: ") + errorText(e));
    }
}

DatabaseService::RepairResult DatabaseService::rebuildBalancesFromJEs() {
    Stopwatch watch;
    RepairResult result;
    // Sums per account in SQL, rolled up once through the chart: the same balances as replaying
    // every line side in turn, without one account write per line.
    database().transaction([&] {
        _db->execute("UPDATE accounts SET balance = 0, syncStatus = 0, lastModified = ?",
                     Json::array({DateTime::now().toIso()}));
        LedgerBalances balances(accounts);
        const auto sums = _db->query(
            "SELECT accountId, "
            "SUM(CASE WHEN debit > 0 THEN debit ELSE 0 END) AS debits, "
            "SUM(CASE WHEN credit > 0 THEN credit ELSE 0 END) AS credits, "
            "SUM(CASE WHEN debit > 0 THEN 1 ELSE 0 END) + SUM(CASE WHEN credit > 0 THEN 1 ELSE 0 END) AS sides "
            "FROM journal_entry_lines WHERE accountId IS NOT NULL AND accountId != '' GROUP BY accountId");
        for (const Json& row : sums) {
            const QString id = qstr(row["accountId"]);
            const double debits = row["debits"].is_number() ? row["debits"].get<double>() : 0;
            const double credits = row["credits"].is_number() ? row["credits"].get<double>() : 0;
            if (debits > 0) balances.debit(id, debits);
            if (credits > 0) balances.credit(id, credits);
            result.count += row["sides"].is_number() ? row["sides"].get<int>() : 0;
        }
        balances.write(*_db, &syncService());
    });
    reloadAccountCache();
    result.elapsedMicros = watch.micros();
    return result;
}

DatabaseService::RepairResult DatabaseService::runPrimaryUnitConversionHeal() {
    Stopwatch watch;
    RepairResult result;
    result.count = int(database().execute(
        "UPDATE item_units SET qty = 1.0, syncStatus = 0, lastModified = ? "
        "WHERE ABS(qty - 1.0) > 0.0001 "
        "AND EXISTS (SELECT 1 FROM items WHERE items.id = item_units.item AND items.unit = item_units.id)",
        Json::array({DateTime::now().toIso()})));
    result.elapsedMicros = watch.micros();
    return result;
}

DatabaseService::RepairResult DatabaseService::runStockLedgerReconcile() {
    Stopwatch watch;
    RepairResult result;
    const QString who = user ? user->name : QStringLiteral("system");
    const auto rows = database().query(
        "SELECT i.id AS id, i.qty AS qty, COALESCE(m.ledger, 0) AS ledger FROM items i LEFT JOIN ("
        " SELECT itemUnit, SUM(CASE type WHEN 'IN' THEN quantity WHEN 'OUT' THEN -quantity ELSE 0 END) AS ledger"
        " FROM stock_movements GROUP BY itemUnit) m ON m.itemUnit = i.id");
    _db->transaction([&] {
        for (const Json& row : rows) {
            if (!row["id"].is_string() || qstr(row["id"]).isEmpty()) continue;
            const QString id = qstr(row["id"]);
            const double qty = row["qty"].is_number() ? row["qty"].get<double>() : 0;
            const double ledger = row["ledger"].is_number() ? row["ledger"].get<double>() : 0;
            const double difference = qty - ledger;
            if (std::abs(difference) < kQtyTolerance) continue;
            StockMovement movement;
            movement.itemUnit = id;
            movement.type = difference > 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
            movement.quantity = std::abs(difference);
            movement.notes = QStringLiteral("Opening stock reconciliation (2.1.18)");
            movement.user = who;
            movement.createdAt = movement.lastModified = DateTime::now();
            movement.syncStatus = 0;
            try {
                // A savepoint per item: one refused movement affects only its item.
                const bool stored = _db->transaction(
                    [&] { return stockMovementHelper->createStockMovement(movement).has_value(); });
                if (!stored) throw std::runtime_error("the movement was refused");
                ++result.count;
            } catch (const std::exception& e) {
                databaseConsole(QStringLiteral("[heal:stock_ledger] item=%1 delta=%2 failed: %3")
                                    .arg(id, QString::number(difference), errorText(e)));
            }
        }
    });
    result.elapsedMicros = watch.micros();
    return result;
}

namespace {

// Queues every selected record (id in the first column) that the queue does not hold yet, in one
// transaction; a record that fails is printed and skipped.
int backfill(SqliteDatabase& db, SyncService& sync, const QString& table, const std::string& select,
             const std::function<void(const Json&)>& queued, const std::function<QString(const Json&, const std::exception&)>& failed) {
    int count = 0;
    const auto rows = db.query(select, Json::array({table.toStdString()}));
    db.transaction([&] {
        for (const Json& row : rows) {
            const QString id = row["id"].is_string() ? qstr(row["id"]) : QString();
            if (id.isEmpty()) continue;
            try {
                db.transaction([&] { sync.markForSync(table, id, SyncService::kCreate); });
                ++count;
                if (queued) queued(row);
            } catch (const std::exception& e) {
                databaseConsole(failed(row, e));
            }
        }
    });
    return count;
}

std::string notQueued(const char* table, const char* columns, const char* extraCondition = nullptr) {
    std::string sql = std::string("SELECT ") + columns + " FROM " + table +
                      " WHERE id NOT IN (SELECT recordId FROM sync_queue WHERE tableName = ? AND recordId IS NOT NULL)";
    if (extraCondition) sql += std::string(" AND ") + extraCondition;
    return sql;
}

QString idFailure(const QString& tag, const Json& row, const std::exception& e) {
    return tag + QStringLiteral(" id=") + (row["id"].is_string() ? qstr(row["id"]) : QString()) +
           QStringLiteral(" failed: ") + errorText(e);
}

}  // namespace

DatabaseService::RepairResult DatabaseService::runAccountSyncBackfill() {
    Stopwatch watch;
    auto accountNo = [](const Json& row) {
        const QString no = row["accountNo"].is_string() ? qstr(row["accountNo"]) : QString();
        return no.isEmpty() ? QStringLiteral("?") : no;
    };
    RepairResult result;
    result.count = backfill(
        database(), syncService(), QStringLiteral("accounts"),
        notQueued("accounts", "id, accountNo", "accountNo IN ('129', '545', '546')"),
        [&](const Json& row) {
            databaseConsole(QStringLiteral("[heal:account_sync_backfill] enqueued acc=") + accountNo(row) +
                            QStringLiteral(" id=") + qstr(row["id"]));
        },
        [&](const Json& row, const std::exception& e) {
            return QStringLiteral("[heal:account_sync_backfill] acc=") + accountNo(row) + QStringLiteral(" id=") +
                   qstr(row["id"]) + QStringLiteral(" failed: ") + errorText(e);
        });
    result.elapsedMicros = watch.micros();
    return result;
}

namespace {

DatabaseService::RepairResult wholeTableBackfill(SqliteDatabase& db, SyncService& sync, const char* table,
                                                 const char* tag) {
    Stopwatch watch;
    DatabaseService::RepairResult result;
    result.count = backfill(db, sync, QString::fromUtf8(table), notQueued(table, "id"), nullptr,
                            [tag](const Json& row, const std::exception& e) { return idFailure(QString::fromUtf8(tag), row, e); });
    result.elapsedMicros = watch.micros();
    return result;
}

}  // namespace

DatabaseService::RepairResult DatabaseService::runBomSyncBackfill() {
    return wholeTableBackfill(database(), syncService(), "boms", "[heal:bom_sync_backfill]");
}

DatabaseService::RepairResult DatabaseService::runCostCenterSyncBackfill() {
    return wholeTableBackfill(database(), syncService(), "cost_centers", "[heal:cost_center_sync_backfill]");
}

DatabaseService::RepairResult DatabaseService::runWorkOrderSyncBackfill() {
    return wholeTableBackfill(database(), syncService(), "work_orders", "[heal:work_order_sync_backfill]");
}

DatabaseService::RepairResult DatabaseService::runImportedCatalogSyncBackfill() {
    Stopwatch watch;
    RepairResult result;
    for (const char* table : {"units", "categories", "items"}) {
        const QString tag = QStringLiteral("[heal:imported_catalog] ") + QString::fromUtf8(table);
        result.count += backfill(database(), syncService(), QString::fromUtf8(table),
                                 notQueued(table, "id", "syncStatus = 0"), nullptr,
                                 [&](const Json& row, const std::exception& e) { return idFailure(tag, row, e); });
    }
    result.elapsedMicros = watch.micros();
    return result;
}

}  // namespace korvi
