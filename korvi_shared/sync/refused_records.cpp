/*
 * Stores refused cloud records in `refused_records` and reads them back. keep writes the record's
 * JSON as text beside its description; recordOf rebuilds the description, and heldActions also
 * parses the JSON again so that an action can be tried once more. Claims share the table with
 * pushed actions and are told apart by their operation, which heldActions and dropFor use to leave
 * them out.
 */
#include "korvi_shared/sync/refused_records.h"

#include "korvi_shared/database/sqlite_database.h"

namespace korvi {

namespace {

// A missing, null or non-text value becomes an empty string, so a row with gaps can still be read.
QString textOf(const Json& row, const char* key) {
    return row.contains(key) && row[key].is_string() ? qstr(row[key]) : QString();
}

}  // namespace

void RefusedRecords::keep(SqliteDatabase& db, const RefusedRecord& record, const Json& data) {
    db.execute("INSERT OR REPLACE INTO refused_records (id, type, operation, recordId, reason, data, refusedAt) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               Json::array({record.key.toStdString(), record.type.toStdString(), record.operation.toStdString(),
                            record.recordId.toStdString(), record.reason.toStdString(), data.dump(),
                            record.refusedAt.toIso()}));
}

namespace {

RefusedRecord recordOf(const Json& row) {
    RefusedRecord r;
    r.key = textOf(row, "id");
    r.type = textOf(row, "type");
    r.operation = textOf(row, "operation");
    r.recordId = textOf(row, "recordId");
    r.reason = textOf(row, "reason");
    // A time that does not parse falls back to a default DateTime, so the refusal is still listed.
    r.refusedAt = DateTime::parse(textOf(row, "refusedAt").toStdString()).value_or(DateTime());
    return r;
}

}  // namespace

std::vector<RefusedRecord> RefusedRecords::list(SqliteDatabase& db) {
    std::vector<RefusedRecord> out;
    // Equal times are ordered by rowid, so refusals of the same moment still come out in a fixed
    // order.
    for (const Json& row : db.query("SELECT * FROM refused_records ORDER BY refusedAt DESC, rowid DESC")) out.push_back(recordOf(row));
    return out;
}

std::vector<std::pair<RefusedRecord, Json>> RefusedRecords::heldActions(SqliteDatabase& db) {
    std::vector<std::pair<RefusedRecord, Json>> out;
    for (const Json& row : db.query("SELECT * FROM refused_records WHERE operation != 'claim' ORDER BY refusedAt, rowid")) {
        const std::string text = row.contains("data") && row["data"].is_string() ? row["data"].get<std::string>() : std::string();
        // Parsing without exceptions marks bad text as discarded. Such a row is left out here but
        // stays in the table, where `list` still shows it.
        Json data = Json::parse(text, nullptr, false);
        if (data.is_discarded()) continue;
        out.emplace_back(recordOf(row), std::move(data));
    }
    return out;
}

bool RefusedRecords::drop(SqliteDatabase& db, const QString& key) {
    return db.execute("DELETE FROM refused_records WHERE id = ?", Json::array({key.toStdString()})) > 0;
}

bool RefusedRecords::dropFor(SqliteDatabase& db, const QString& type, const QString& recordId) {
    // Refusals whose record id is unknown are stored with an empty one; without this test an empty
    // id would delete all of them for the type.
    if (recordId.isEmpty()) return false;
    return db.execute("DELETE FROM refused_records WHERE operation != 'claim' AND type = ? AND recordId = ?",
                      Json::array({type.toStdString(), recordId.toStdString()})) > 0;
}

std::vector<std::pair<QString, QString>> RefusedRecords::reasonsOf(SqliteDatabase& db, const std::vector<QString>& keys) {
    std::vector<std::pair<QString, QString>> out;
    // Avoids a query with an empty IN list.
    if (keys.empty()) return out;
    std::string sql = "SELECT id, reason FROM refused_records WHERE id IN (";
    Json args = Json::array();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Three keys give "IN (?,?,?)", with the arguments added in the same order.
        sql += i ? ",?" : "?";
        args.push_back(keys[i].toStdString());
    }
    sql += ")";
    // Keys that are not held are absent from the result, and the order is the database's, so
    // callers must match by id and not by position.
    for (const Json& row : db.query(sql, args)) out.emplace_back(textOf(row, "id"), textOf(row, "reason"));
    return out;
}

QString RefusedRecords::recordIdOf(const Json& data) {
    if (data.is_string()) return qstr(data);
    // Data that is neither text nor an object with a text "_id" gives an empty id, which dropFor
    // turns away.
    return textOf(data, "_id");
}

}  // namespace korvi
