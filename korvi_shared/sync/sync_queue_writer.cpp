#include "korvi_shared/sync/sync_queue_writer.h"

#include "korvi_shared/sync/sync_queue.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/utils/date_time.h"

#include <stdexcept>

namespace korvi {

std::vector<SyncQueueWriter::Row> SyncQueueWriter::rowsFor(const QString& tableName, const QString& recordId) {
    auto& stmt = _db.cached("SELECT id, operation FROM sync_queue WHERE tableName = ? AND recordId = ? ORDER BY id");
    std::vector<Row> rows;
    for (const Json& r : stmt.all(Json::array({tableName.toStdString(), recordId.toStdString()}))) {
        rows.push_back({r["id"].get<qint64>(), qstr(r["operation"])});
    }
    return rows;
}

void SyncQueueWriter::insertRow(const QString& tableName, const QString& recordId, const QString& operation) {
    SyncQueue entry;
    entry.tableName = tableName;
    entry.recordId = recordId;
    entry.operation = operation;
    // The columns of SyncQueue::toMap through one prepared statement: a sale queues a row for
    // nearly every row it stores.
    const Json values[] = {wr::text(entry.tableName), wr::text(entry.recordId), wr::text(entry.operation), entry.retryCount,
                           wr::date(entry.createdAt)};
    _db.cached("INSERT INTO sync_queue (tableName, recordId, operation, retryCount, createdAt) VALUES (?, ?, ?, ?, ?)")
        .run({&values[0], &values[1], &values[2], &values[3], &values[4]});
}

bool SyncQueueWriter::absorbs(const Row& pending, const QString& laterOperation) {
    // A record re-created after a pending DELETE must reach the cloud after that delete.
    return pending.operation != SyncService::kDelete || laterOperation == SyncService::kDelete;
}

void SyncQueueWriter::fold(const Row& pending, const QString& laterOperation) {
    if (laterOperation != SyncService::kDelete) return;  // the pending row already sends the latest state
    if (pending.operation == SyncService::kCreate) {
        _db.cached("DELETE FROM sync_queue WHERE id = ?").run(Json::array({pending.id}));
    } else if (pending.operation == SyncService::kUpdate) {
        _db.cached("UPDATE sync_queue SET operation = ? WHERE id = ?")
            .run(Json::array({SyncService::kDelete.toStdString(), pending.id}));
    }
}

void SyncQueueWriter::markInTxn(const QString& tableName, const QString& recordId, const QString& operation) {
    if (!_db.inTransaction()) throw std::logic_error("markForSyncInTxn needs an open transaction");
    const auto rows = rowsFor(tableName, recordId);
    if (!rows.empty() && !inFlight(rows.back().id) && absorbs(rows.back(), operation)) {
        fold(rows.back(), operation);
        if (_folds) _folds->push_back({tableName, recordId, rows.back().id});
        return;
    }
    insertRow(tableName, recordId, operation);
}

void SyncQueueWriter::markNewInTxn(const QString& tableName, const QString& newRecordId) {
    if (!_db.inTransaction()) throw std::logic_error("markForSyncInTxn needs an open transaction");
    insertRow(tableName, newRecordId, SyncService::kCreate);
}

}  // namespace korvi
