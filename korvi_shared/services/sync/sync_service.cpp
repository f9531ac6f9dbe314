#include "korvi_shared/services/sync/sync_service.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/models/sync_queue.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/utils/date_time.h"

namespace korvi {


std::vector<SyncService::QueueRow> SyncService::rowsFor(const QString& tableName, const QString& recordId) {
    auto& stmt = _db.cached("SELECT id, operation FROM sync_queue WHERE tableName = ? AND recordId = ? ORDER BY id");
    std::vector<QueueRow> rows;
    for (const Json& r : stmt.all(Json::array({tableName.toStdString(), recordId.toStdString()}))) {
        rows.push_back({r["id"].get<qint64>(), qstr(r["operation"])});
    }
    return rows;
}

void SyncService::insertRow(const QString& tableName, const QString& recordId, const QString& operation) {
    SyncQueue entry;
    entry.tableName = tableName;
    entry.recordId = recordId;
    entry.operation = operation;
    entry.createdAt = DateTime::now();
    _db.insertRow("sync_queue", entry.toMap());
}

bool SyncService::absorbs(const QueueRow& pending, const QString& laterOperation) {
    // A record re-created after a pending DELETE must reach the cloud after that delete.
    return pending.operation != kDelete || laterOperation == kDelete;
}

void SyncService::fold(const QueueRow& pending, const QString& laterOperation) {
    if (laterOperation != kDelete) return;  // the pending row already sends the latest state
    if (pending.operation == kCreate) {
        _db.cached("DELETE FROM sync_queue WHERE id = ?").run(Json::array({pending.id}));
    } else if (pending.operation == kUpdate) {
        _db.cached("UPDATE sync_queue SET operation = ? WHERE id = ?").run(Json::array({kDelete.toStdString(), pending.id}));
    }
}

void SyncService::markForSync(const QString& tableName, const QString& recordId, const QString& operation) {
    _db.transaction([&] { markForSyncInTxn(tableName, recordId, operation); });
}

void SyncService::markForSyncInTxn(const QString& tableName, const QString& recordId, const QString& operation) {
    if (!_db.inTransaction()) throw std::logic_error("markForSyncInTxn needs an open transaction");
    const auto rows = rowsFor(tableName, recordId);
    if (!rows.empty() && !_inFlight.contains(rows.back().id) && absorbs(rows.back(), operation)) {
        fold(rows.back(), operation);
        return;
    }
    insertRow(tableName, recordId, operation);
}

const std::vector<const char*>& SyncService::queuedTables() {
    static const std::vector<const char*> tables = {
        "users",     "units",          "categories",       "items",        "accounts",          "cost_centers",
        "sessions",  "fee_definitions", "restaurant_tables", "sales",       "purchases",         "journal_entries",
        "bonds",     "stock_movements", "stocktakes",       "boms",         "work_orders",       "financial_periods",
        "fixed_assets", "depreciation_runs"};
    return tables;
}

qint64 SyncService::queueUnsyncedRows() {
    const Json now = wr::date(DateTime::now());
    return _db.transaction([&] {
        qint64 queued = 0;
        for (const char* table : queuedTables()) {
            // The table name is one of ours; the values are bound.
            const std::string sql = "INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) "
                                    "SELECT ?, t.id, ?, 0, ? FROM " + quoteIdentifier(table) + " t "
                                    "WHERE t.syncStatus = 0 AND t.id IS NOT NULL AND t.id <> '' AND NOT EXISTS "
                                    "(SELECT 1 FROM sync_queue q WHERE q.tableName = ? AND q.recordId = t.id)";
            queued += _db.execute(sql, Json::array({table, kCreate.toStdString(), now, table}));
        }
        return queued;
    });
}

void SyncService::markInFlight(qint64 queueRowId) { _inFlight.insert(queueRowId); }

bool SyncService::finishUpload(qint64 queueRowId, bool accepted) {
    _inFlight.remove(queueRowId);
    return _db.transaction([&] {
        const auto row = _db.queryOne("SELECT tableName, recordId, operation FROM sync_queue WHERE id = ?",
                                      Json::array({queueRowId}));
        if (!row) return false;
        const QString tableName = qstr((*row)["tableName"]);
        const QString recordId = qstr((*row)["recordId"]);
        if (accepted) {
            _db.execute("DELETE FROM sync_queue WHERE id = ?", Json::array({queueRowId}));
        } else {
            _db.execute("UPDATE sync_queue SET retryCount = retryCount + 1 WHERE id = ?", Json::array({queueRowId}));
            // What was queued during the upload joins the row that is to be sent again.
            const QueueRow refused{queueRowId, qstr((*row)["operation"])};
            for (const QueueRow& later : rowsFor(tableName, recordId)) {
                if (later.id == queueRowId || _inFlight.contains(later.id)) continue;
                if (!absorbs(refused, later.operation)) break;
                _db.execute("DELETE FROM sync_queue WHERE id = ?", Json::array({later.id}));
                fold(refused, later.operation);
                break;
            }
        }
        return !rowsFor(tableName, recordId).empty();
    });
}

void SyncService::initializeSyncSocket() {}
void SyncService::initializeRecoverySocket() {}

}  // namespace korvi
