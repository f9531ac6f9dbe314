#pragma once
// The change queue's rules over one connection: a record has at most one pending row, and a new
// change is folded into it (see SyncService::markForSync). The sync service writes through one
// over the program's connection; a worker thread writes through one over its own.
#include <QSet>
#include <QString>

#include <vector>

namespace korvi {

class SqliteDatabase;

class SyncQueueWriter {
public:
    struct Row {
        qint64 id = 0;
        QString operation;
    };
    // A change that joined a row already waiting. A writer on another connection than the
    // upload's cannot see a row go up while it writes: after its commit, the program's connection
    // queues the record again when that row went up meanwhile (SyncService::requeueFolded).
    struct Fold {
        QString tableName;
        QString recordId;
        qint64 intoRow = 0;
    };

    // `inFlight`: the rows being uploaded now, which nothing may fold into (none on a worker,
    // which runs while the upload is held off).
    explicit SyncQueueWriter(SqliteDatabase& db, const QSet<qint64>* inFlight = nullptr) : _db(db), _inFlight(inFlight) {}

    // Queues one change inside the caller's open transaction.
    void markInTxn(const QString& tableName, const QString& recordId, const QString& operation);
    // Queues the creation of a record whose id was made in this transaction: nothing can be
    // waiting for it yet, so no pending row is looked for.
    void markNewInTxn(const QString& tableName, const QString& newRecordId);

    // The record's rows, oldest first.
    std::vector<Row> rowsFor(const QString& tableName, const QString& recordId);
    // Whether a later operation folds into the pending row (else it queues behind it).
    static bool absorbs(const Row& pending, const QString& laterOperation);
    // Folds a later operation into a pending row.
    void fold(const Row& pending, const QString& laterOperation);
    void insertRow(const QString& tableName, const QString& recordId, const QString& operation);

    SqliteDatabase& database() const { return _db; }
    // From now on every fold is added to `folds` (none when null).
    void recordFolds(std::vector<Fold>* folds) { _folds = folds; }

private:
    bool inFlight(qint64 id) const { return _inFlight && _inFlight->contains(id); }

    SqliteDatabase& _db;
    const QSet<qint64>* _inFlight;
    std::vector<Fold>* _folds = nullptr;
};

}  // namespace korvi
