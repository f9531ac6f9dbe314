#pragma once
// The cloud's records the ledger refused: a pushed or claimed entry that would break the books
// (unbalanced, on a group or unknown account, in a closed period, or taking a standing document's
// entry away) is not applied. It is kept here with its reason, in `refused_records`, so that the
// alert bell and the sync page can show it, and the push acknowledgement tells the cloud.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace korvi {

class SqliteDatabase;

struct RefusedRecord {
    QString key;        // the push's action id, or "claim:" and the record id
    QString type;       // the pushed type ("journal_entry", "bond", ...)
    QString operation;  // "new", "update", "delete" or "claim"
    QString recordId;
    QString reason;     // in the user's language at the time
    DateTime refusedAt;
};

class RefusedRecords {
public:
    // Stores (or replaces, under the same key) one refusal with the record as it came.
    static void keep(SqliteDatabase& db, const RefusedRecord& record, const Json& data);
    // Newest first.
    static std::vector<RefusedRecord> list(SqliteDatabase& db);
    // The reason of each key held, for the acknowledgement of these action ids.
    static std::vector<std::pair<QString, QString>> reasonsOf(SqliteDatabase& db, const std::vector<QString>& keys);
    // The record id a pushed payload names: the text of a delete, else its "_id".
    static QString recordIdOf(const Json& data);
    // The pushed actions held (claims left out), oldest first, each with the record as it came.
    static std::vector<std::pair<RefusedRecord, Json>> heldActions(SqliteDatabase& db);
    // Lets one refusal go: its record was applied after all. Whether it was held.
    static bool drop(SqliteDatabase& db, const QString& key);
    // Lets go the pushed refusals of one record, which a later action on it replaced.
    static bool dropFor(SqliteDatabase& db, const QString& type, const QString& recordId);
};

}  // namespace korvi
