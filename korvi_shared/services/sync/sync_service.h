#pragma once
// The cloud synchronisation service. For now it holds the writing side of the change queue
// (`sync_queue`): every local change of a synchronised record becomes at most one pending row per
// record, coalesced as changes follow each other. The uploading side and the cloud channels
// arrive with the cloud client; until then those operations do nothing.
#include <QSet>
#include <QString>

#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class SyncService {
public:
    static inline const QString kCreate = QStringLiteral("CREATE");
    static inline const QString kUpdate = QStringLiteral("UPDATE");
    static inline const QString kDelete = QStringLiteral("DELETE");

    SyncService(SqliteDatabase& db, DatabaseService& service);

    // Queues a change of one record. A record has at most one pending row, and a new change is
    // folded into it: a later UPDATE or CREATE adds nothing; a DELETE after a pending CREATE
    // removes the row (the cloud never knew the record), after a pending UPDATE it turns the row
    // into a DELETE. A change made while the record's row is being uploaded gets a row of its own,
    // sent after that upload.
    void markForSync(const QString& tableName, const QString& recordId, const QString& operation = kUpdate);
    // The same, inside the caller's open transaction: the queue row commits (or rolls back) with
    // the record it sends, so a crash can never leave a committed record out of the queue.
    void markForSyncInTxn(const QString& tableName, const QString& recordId, const QString& operation = kUpdate);

    // The synchronised tables whose rows travel to the cloud on their own (lines and units go
    // with their parent record).
    static const std::vector<const char*>& queuedTables();
    // Gives every row with syncStatus 0 that has no queue row a CREATE row, one statement per
    // table, in one transaction; returns how many rows were queued. Run at start-up, so that what
    // an earlier run committed without its queue row is still sent.
    qint64 queueUnsyncedRows();

    // The uploader marks a queue row before sending it, so that changes made meanwhile are not
    // folded into what is already on its way.
    void markInFlight(qint64 queueRowId);
    bool isInFlight(qint64 queueRowId) const { return _inFlight.contains(queueRowId); }
    // Ends a row's upload. Accepted: the row goes. Refused: its retryCount grows and a change
    // queued for the record during the upload is folded into it by the rules above. Returns
    // whether a change of that record is still queued (then the record must stay unsynchronised).
    bool finishUpload(qint64 queueRowId, bool accepted);

    // Cloud channels. They do nothing until the cloud client exists: no socket is opened, no
    // timer runs and nothing is pulled.
    void initializeSyncSocket();
    void initializeRecoverySocket();
    void pullAndApplyZatca();
    void startAutoSync();

private:
    struct QueueRow {
        qint64 id = 0;
        QString operation;
    };
    // The record's rows, oldest first.
    std::vector<QueueRow> rowsFor(const QString& tableName, const QString& recordId);
    // Folds a later operation into a pending row by the rules of markForSync.
    void fold(const QueueRow& pending, const QString& laterOperation);
    void insertRow(const QString& tableName, const QString& recordId, const QString& operation);

    SqliteDatabase& _db;
    DatabaseService& _service;
    QSet<qint64> _inFlight;
};

}  // namespace korvi
