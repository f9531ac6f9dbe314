/*
 * Stores restaurant tables in the local database and tells the database service's listeners about
 * changes. Local edits set syncStatus to 0 and renew lastModified, write the row and then fire;
 * create and update fire with the row as read back, not with the argument. A taken name or an open
 * order stops the edit before any write, with a validation error and an alert. Changes from the
 * cloud take their own path, which keeps the cloud's lastModified and skips those checks.
 */
#include "korvi_shared/sales/restaurant_table_helper.h"

#include "korvi_shared/models/record_io.h"
#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/query_pieces.h"
#include "korvi_shared/database/sqlite_database.h"
#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/utils/bson_id.h"

namespace korvi {
namespace {

// The SQL strings below spell this name out themselves, so a rename has to reach them too.
const char* const kTable = "restaurant_tables";

QString tablesTitle() { return logicText("restaurantTables", QStringLiteral("Restaurant tables")); }

}  // namespace

RestaurantTableHelper::RestaurantTableHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

// Does not filter on active, so a deactivated table is still found by its id.
std::optional<RestaurantTable> RestaurantTableHelper::findTable(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM restaurant_tables WHERE id = ? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return RestaurantTable::fromMap(rows.front());
}

std::vector<RestaurantTable> RestaurantTableHelper::findTables() {
    std::vector<RestaurantTable> tables;
    // Name breaks ties: tables all left at position 9999 come out alphabetically.
    for (const Json& row : _db.cached("SELECT * FROM restaurant_tables WHERE active = ? ORDER BY reorderIndex ASC, name ASC")
                               .all(Json::array({1}))) {
        tables.push_back(RestaurantTable::fromMap(row));
    }
    return tables;
}

std::optional<RestaurantTable> RestaurantTableHelper::createTable(RestaurantTable table) {
    // Only active rows count, so the name of a deactivated table can be given to a new one.
    const bool taken = !_db.cached("SELECT id FROM restaurant_tables WHERE name = ? AND active = 1 LIMIT 1")
                            .all(Json::array({table.name.toStdString()}))
                            .empty();
    if (taken) {
        const QString message = logicText("tableNameExists", QStringLiteral("Table name already exists"));
        _service.databaseListener().notifyValidationError(QString::fromLatin1(kTable), table.id.value_or(QStringLiteral("new")), message);
        _service.showAlert({tablesTitle(), message}, true);
        return std::nullopt;
    }
    // An id brought by the caller is kept. It must be set before the insert and the read-back,
    // which both use it.
    if (!table.id || table.id->isEmpty()) table.id = BsonId::generate();
    table.syncStatus = 0;
    table.lastModified = DateTime::now();
    _db.insertRow(kTable, table.toMap());
    auto stored = findTable(*table.id);
    if (stored) DatabaseListener::fire(_service.databaseListener().onRestaurantTableCreated, *stored);
    return stored;
}

std::optional<RestaurantTable> RestaurantTableHelper::updateTable(RestaurantTable table) {
    if (!table.id || table.id->isEmpty()) return std::nullopt;
    table.syncStatus = 0;
    table.lastModified = DateTime::now();
    // Writes the whole record, active and reorderIndex included, so the caller passes a complete
    // table and not just the edited fields.
    helpers::updateRow(_db, kTable, table.toMap(), "id = ?", Json::array({table.id->toStdString()}));
    // When no row has the id, this finds nothing, and no listener fires.
    auto stored = findTable(*table.id);
    if (stored) DatabaseListener::fire(_service.databaseListener().onRestaurantTableUpdated, *stored);
    return stored;
}

int RestaurantTableHelper::deleteTable(RestaurantTable table) {
    if (!table.id || table.id->isEmpty()) return 0;
    const Json id = Json::array({table.id->toStdString()});
    // An order still being taken on the table would lose its place in every list.
    if (!_db.cached("SELECT 1 FROM sales WHERE status = 'open' AND tableId = ? LIMIT 1").all(id).empty()) {
        const QString message = logicText("tableWithOpenOrderCannotBeRemoved",
                                          QStringLiteral("Table %1 has an open order; pay or move it before removing the table").arg(table.name),
                                          {table.name});
        _service.databaseListener().notifyValidationError(QString::fromLatin1(kTable), *table.id, message);
        _service.showAlert({tablesTitle(), message}, true);
        return 0;
    }
    const DateTime now = DateTime::now();
    const int changed = int(_db.execute("UPDATE restaurant_tables SET active = 0, syncStatus = 0, lastModified = ? WHERE id = ?",
                                        Json::array({wr::date(now), table.id->toStdString()})));
    // Brings the record in line with the row just written, with the same timestamp, before
    // listeners receive it.
    table.active = false;
    table.syncStatus = 0;
    table.lastModified = now;
    // Queued as an update: the cloud keeps the table, inactive, like this device does.
    DatabaseListener::fire(_service.databaseListener().onRestaurantTableUpdated, table);
    return changed;
}

void RestaurantTableHelper::applyServerUpsert(const Json& server) {
    const RestaurantTable table = RestaurantTable::fromServer(server);
    if (!table.id || table.id->isEmpty()) return;
    const Json id = Json::array({table.id->toStdString()});
    if (_db.cached("SELECT id FROM restaurant_tables WHERE id = ? LIMIT 1").all(id).empty()) {
        // A table new to this device takes every field, the cloud's reorderIndex and syncStatus 1
        // included.
        _db.insertRow(kTable, table.toMap());
    } else {
        const Json row = table.toMap();
        Json changed = Json::object();
        // syncStatus and reorderIndex are left out, so the row keeps its own: a table at position
        // 3 stays there when the cloud sends 7, while its name still changes.
        for (const char* key : {"name", "nameEn", "active", "lastModified"}) changed[key] = row[key];
        helpers::updateRow(_db, kTable, changed, "id = ?", id);
    }
    DatabaseListener::fire(_service.databaseListener().onRestaurantTableUpdated, table);
}

// Removes the row itself, unlike deleteTable, so listeners get only the id.
void RestaurantTableHelper::applyServerDelete(const QString& id) {
    _db.execute("DELETE FROM restaurant_tables WHERE id = ?", Json::array({id.toStdString()}));
    DatabaseListener::fire(_service.databaseListener().onRestaurantTableDeleted, id);
}

}  // namespace korvi
