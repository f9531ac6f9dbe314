/*
 * Keeps the table of pending uploads in step with local records. Changes go through the queue
 * writer, which shares the set of in-flight row ids with this class, so a row must be marked in
 * flight before it is sent and finished afterwards. Finishing deletes or keeps the row and tells
 * the caller whether the record still has something waiting. Two repair paths add rows that would
 * otherwise be lost: one after folds made on another connection, one for unsent records that have
 * no queue row.
 */
#include "korvi_shared/sync/sync_service.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/date_time.h"

namespace korvi {


void SyncService::markForSync(const QString& tableName, const QString& recordId, const QString& operation) {
    _db.transaction([&] { markForSyncInTxn(tableName, recordId, operation); });
}

void SyncService::markForSyncInTxn(const QString& tableName, const QString& recordId, const QString& operation) {
    _queue.markInTxn(tableName, recordId, operation);
}

void SyncService::requeueFolded(const std::vector<SyncQueueWriter::Fold>& folds) {
    for (const SyncQueueWriter::Fold& f : folds) {
        // An in-flight row still exists in the table, but its content may already have been read
        // for sending, so existence alone does not prove the change will go up.
        const bool waiting = !isInFlight(f.intoRow) &&
                             _queue.database().queryOne("SELECT 1 FROM sync_queue WHERE id = ?", Json::array({f.intoRow})).has_value();
        if (!waiting) markForSync(f.tableName, f.recordId, kUpdate);
    }
}

const std::vector<const char*>& SyncService::queuedTables() {
    // These names are put into SQL text, so the list must stay fixed, and each table needs `id`
    // and `syncStatus` columns. queueUnsyncedRows inserts in this order, units and items before
    // sales.
    static const std::vector<const char*> tables = {
        "users",     "units",          "categories",       "items",        "accounts",          "cost_centers",
        "sessions",  "fee_definitions", "restaurant_tables", "sales",       "purchases",         "journal_entries",
        "bonds",     "stock_movements", "stocktakes",       "boms",         "work_orders",       "financial_periods",
        "fixed_assets", "depreciation_runs"};
    return tables;
}

const std::vector<SyncService::NestedTable>& SyncService::nestedTables() {
    // Rows the cloud receives inside their parent's record. The lines of sales, purchases and
    // stocktakes are written once, in their parent's transaction, and travel with it.
    static const std::vector<NestedTable> tables = {{"item_units", "item", "items"}};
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
            // A queue row of any operation blocks the insert, so a record with a pending UPDATE
            // gains no CREATE beside it.
            queued += _db.execute(sql, Json::array({table, kCreate.toStdString(), now, table}));
        }
        // A nested row not yet sent queues its parent, once.
        for (const NestedTable& nested : nestedTables()) {
            const std::string parentColumn = "n." + quoteIdentifier(nested.parentColumn);
            // Runs after the first loop, so a new item that just got its CREATE is skipped here.
            // For an item already sent with two unsent units, the join gives two equal rows and
            // DISTINCT leaves one UPDATE.
            const std::string sql = "INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) "
                                    "SELECT DISTINCT ?, p.id, ?, 0, ? FROM " + quoteIdentifier(nested.table) + " n JOIN " +
                                    quoteIdentifier(nested.parent) + " p ON p.id = " + parentColumn +
                                    " WHERE n.syncStatus = 0 AND p.id IS NOT NULL AND p.id <> '' AND NOT EXISTS "
                                    "(SELECT 1 FROM sync_queue q WHERE q.tableName = ? AND q.recordId = p.id)";
            queued += _db.execute(sql, Json::array({nested.parent, kUpdate.toStdString(), now, nested.parent}));
        }
        return queued;
    });
}

// Held in memory only: after a restart no row counts as in flight.
void SyncService::markInFlight(qint64 queueRowId) { _inFlight.insert(queueRowId); }

bool SyncService::finishUpload(qint64 queueRowId, bool accepted) {
    _inFlight.remove(queueRowId);
    return _db.transaction([&] {
        const auto row = _db.queryOne("SELECT tableName, recordId, operation FROM sync_queue WHERE id = ?",
                                      Json::array({queueRowId}));
        // The row can be gone already; then nothing is written and false is returned without
        // looking for other rows of the record.
        if (!row) return false;
        const QString tableName = qstr((*row)["tableName"]);
        const QString recordId = qstr((*row)["recordId"]);
        if (accepted) {
            _db.execute("DELETE FROM sync_queue WHERE id = ?", Json::array({queueRowId}));
        } else {
            _db.execute("UPDATE sync_queue SET retryCount = retryCount + 1 WHERE id = ?", Json::array({queueRowId}));
            // What was queued during the upload joins the row that is to be sent again.
            const SyncQueueWriter::Row refused{queueRowId, qstr((*row)["operation"])};
            for (const SyncQueueWriter::Row& later : _queue.rowsFor(tableName, recordId)) {
                if (later.id == queueRowId || _inFlight.contains(later.id)) continue;
                // A change the refused row cannot absorb keeps its own row. Either way the loop
                // ends at the first candidate, so at most one later row is folded.
                if (!SyncQueueWriter::absorbs(refused, later.operation)) break;
                _db.execute("DELETE FROM sync_queue WHERE id = ?", Json::array({later.id}));
                _queue.fold(refused, later.operation);
                break;
            }
        }
        // Read after the changes above, so a refused row that is still in the table counts too. A
        // refused UPDATE with nothing queued later returns true; an accepted one returns false.
        return !_queue.rowsFor(tableName, recordId).empty();
    });
}

}  // namespace korvi
