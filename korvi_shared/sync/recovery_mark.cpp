/*
 * Keeps the progress of a device recovery in two tables of the database being filled. One holds a
 * state row and a row for each finished table, the other the page position of single tables. begin
 * wipes both and writes the state row, and finish wipes both again, so the presence of that row
 * alone tells whether a recovery is open. Every method creates the tables first, so all of them
 * also work on a database that never saw a recovery.
 */
#include "korvi_shared/sync/recovery_mark.h"

#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/utils/json.h"

namespace korvi {
namespace {

// Not synchronised: the progress belongs to this installation alone.
void ensureTable(SqliteDatabase& db) {
    db.execute("CREATE TABLE IF NOT EXISTS device_recovery_progress (name TEXT PRIMARY KEY NOT NULL, value TEXT)");
    db.execute("CREATE TABLE IF NOT EXISTS device_recovery_pages (name TEXT PRIMARY KEY NOT NULL, until INTEGER NOT NULL, "
               "total INTEGER NOT NULL, after INTEGER NOT NULL, received INTEGER NOT NULL)");
}

// Shares the name column with real table names, so tablesDone has to filter it out.
const char* const kStateRow = "#state";

}  // namespace

void RecoveryMark::begin(SqliteDatabase& db) {
    ensureTable(db);
    // One transaction, so the old notes cannot go without the new state row coming; without that
    // row, unfinished would answer false.
    db.transaction([&] {
        db.execute("DELETE FROM device_recovery_progress");
        db.execute("DELETE FROM device_recovery_pages");
        db.execute("INSERT INTO device_recovery_progress (name, value) VALUES (?, 'running')", Json::array({kStateRow}));
    });
}

bool RecoveryMark::unfinished(SqliteDatabase& db) {
    ensureTable(db);
    return db.queryOne("SELECT 1 FROM device_recovery_progress WHERE name = ?", Json::array({kStateRow})).has_value();
}

void RecoveryMark::tableDone(SqliteDatabase& db, const QString& table) {
    ensureTable(db);
    // Noting a table twice leaves one row. Its page position is not touched here; clearPlace
    // removes that.
    db.execute("INSERT OR REPLACE INTO device_recovery_progress (name, value) VALUES (?, 'done')",
               Json::array({table.toStdString()}));
}

QSet<QString> RecoveryMark::tablesDone(SqliteDatabase& db) {
    ensureTable(db);
    QSet<QString> done;
    for (const Json& row : db.query("SELECT name FROM device_recovery_progress WHERE name <> ?", Json::array({kStateRow})))
        done.insert(qstr(row["name"]));
    return done;
}

std::optional<RecoveryPlace> RecoveryMark::placeOf(SqliteDatabase& db, const QString& table) {
    ensureTable(db);
    const auto row = db.queryOne("SELECT until, total, after, received FROM device_recovery_pages WHERE name = ?",
                                 Json::array({table.toStdString()}));
    // No row means no page was noted, which a caller can tell apart from a place of zeros.
    if (!row) return std::nullopt;
    // The values fill the struct by position: until, total, after, received.
    return RecoveryPlace{(*row)["until"].get<qint64>(), (*row)["total"].get<qint64>(), (*row)["after"].get<qint64>(),
                         (*row)["received"].get<qint64>()};
}

void RecoveryMark::setPlace(SqliteDatabase& db, const QString& table, const RecoveryPlace& place) {
    ensureTable(db);
    db.execute("INSERT OR REPLACE INTO device_recovery_pages (name, until, total, after, received) VALUES (?, ?, ?, ?, ?)",
               Json::array({table.toStdString(), place.until, place.total, place.after, place.received}));
}

void RecoveryMark::clearPlace(SqliteDatabase& db, const QString& table) {
    ensureTable(db);
    db.execute("DELETE FROM device_recovery_pages WHERE name = ?", Json::array({table.toStdString()}));
}

void RecoveryMark::finish(SqliteDatabase& db) {
    ensureTable(db);
    db.transaction([&] {
        db.execute("DELETE FROM device_recovery_progress");
        db.execute("DELETE FROM device_recovery_pages");
    });
}

}  // namespace korvi
