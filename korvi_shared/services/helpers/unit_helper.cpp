#include "korvi_shared/services/helpers/unit_helper.h"

#include "korvi_shared/services/database_console.h"
#include "korvi_shared/services/database_listener.h"
#include "korvi_shared/services/database_service.h"
#include "korvi_shared/services/sqlite_database.h"
#include "korvi_shared/services/sync/sync_service.h"

namespace korvi {

UnitHelper::UnitHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::optional<Unit> UnitHelper::createUnit(const Unit& unit) {
    if (!_db.cached("SELECT 1 FROM units WHERE name = ? LIMIT 1").all(Json::array({unit.name.toStdString()})).empty()) {
        _service.databaseListener().notifyValidationError(QStringLiteral("units"), unit.id.value_or(QStringLiteral("new")),
                                                          QStringLiteral("Unit already exists"));
        return std::nullopt;
    }
    Unit stamped = unit;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    const Json row = stamped.toMap();
    _db.insertRow("units", row);
    auto stored = findUnit(qstr(row["id"]));
    if (stored) _service.syncService().markForSync(QStringLiteral("units"), *stored->id, SyncService::kCreate);
    return stored;
}

std::optional<Unit> UnitHelper::findUnit(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM units WHERE id=? LIMIT 1").all(Json::array({id.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return Unit::fromMap(rows.front());
}

std::vector<Unit> UnitHelper::findUnits(const Json& filter, const helpers::Paging& paging) {
    const auto clause = helpers::firstFilterClause(filter);
    std::vector<Unit> units;
    for (const Json& row : _db.query(helpers::selectSql("units", clause, paging), clause.args)) units.push_back(Unit::fromMap(row));
    return units;
}

}  // namespace korvi
