#include "korvi_shared/catalog/unit_helper.h"

#include "korvi_shared/database/database_listener.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/sqlite_database.h"

namespace korvi {
namespace {

Json textArg(const QString& text) { return Json::array({text.toStdString()}); }

bool hasEnglishName(const Unit& unit) { return unit.nameEn && !unit.nameEn->isEmpty(); }

}  // namespace

UnitHelper::UnitHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

bool UnitHelper::refuse(const Unit& unit, const QString& idWhenNone, const char* message) {
    _service.databaseListener().notifyValidationError(QStringLiteral("units"), unit.id.value_or(idWhenNone),
                                                      QString::fromLatin1(message));
    return true;
}

bool UnitHelper::unitExists(const QString& name) {
    return !_db.cached("SELECT 1 FROM units WHERE name = ? LIMIT 1").all(textArg(name)).empty();
}

bool UnitHelper::unitExistsByEnglishName(const QString& name) {
    return !_db.cached("SELECT 1 FROM units WHERE nameEn = ? LIMIT 1").all(textArg(name)).empty();
}

std::optional<Unit> UnitHelper::findUnitByName(const QString& name) {
    const auto rows = _db.cached("SELECT * FROM units WHERE name = ? OR nameEn = ? LIMIT 1")
                          .all(Json::array({name.toStdString(), name.toStdString()}));
    if (rows.empty()) return std::nullopt;
    return Unit::fromMap(rows.front());
}

std::optional<Unit> UnitHelper::createUnit(const Unit& unit) {
    if (unitExists(unit.name)) return refuse(unit, QStringLiteral("new"), "Unit name already exists"), std::nullopt;
    if (hasEnglishName(unit) && unitExistsByEnglishName(*unit.nameEn))
        return refuse(unit, QStringLiteral("new"), "Unit English name already exists"), std::nullopt;
    Unit stamped = unit;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    const Json row = stamped.toMap();
    _db.insertRow("units", row);
    auto stored = findUnit(qstr(row["id"]));
    if (stored) DatabaseListener::fire(_service.databaseListener().onUnitCreated, *stored);
    return stored;
}

std::optional<Unit> UnitHelper::updateUnit(const Unit& unit) {
    const QString id = unit.id.value_or(QString());
    const auto named = findUnitByName(unit.name);
    if (named && named->id != unit.id) return refuse(unit, QStringLiteral("unknown"), "Unit name already exists"), std::nullopt;
    if (hasEnglishName(unit) &&
        !_db.cached("SELECT 1 FROM units WHERE nameEn = ? AND id != ? LIMIT 1")
             .all(Json::array({unit.nameEn->toStdString(), id.toStdString()}))
             .empty())
        return refuse(unit, QStringLiteral("unknown"), "Unit English name already exists"), std::nullopt;
    Unit stamped = unit;
    stamped.syncStatus = 0;
    stamped.lastModified = DateTime::now();
    Json row = stamped.toMap();
    row.erase("id");
    helpers::updateRow(_db, "units", row, "id = ?", textArg(id));
    auto stored = findUnit(id);
    if (stored) DatabaseListener::fire(_service.databaseListener().onUnitUpdated, *stored);
    return stored;
}

std::optional<Unit> UnitHelper::findUnit(const QString& id) {
    const auto rows = _db.cached("SELECT * FROM units WHERE id=? LIMIT 1").all(textArg(id));
    if (rows.empty()) return std::nullopt;
    return Unit::fromMap(rows.front());
}

std::vector<Unit> UnitHelper::findUnits(const Json& filter, const helpers::Paging& paging) {
    const auto clause = helpers::firstFilterClause(filter);
    helpers::Paging safe = paging;
    safe.orderBy = helpers::chosenOrder(paging.orderBy, {"id ASC", "id DESC", "name ASC", "name DESC", "nameEn ASC", "nameEn DESC", "lastModified DESC"},
                                        "name ASC");
    std::vector<Unit> units;
    for (const Json& row : _db.query(helpers::selectSql("units", clause, safe), clause.args)) units.push_back(Unit::fromMap(row));
    return units;
}

qint64 UnitHelper::countUnits(const Json& filter) {
    const auto clause = helpers::firstFilterClause(filter);
    std::string sql = "SELECT COUNT(*) FROM units";
    if (!clause.where.empty()) sql += " WHERE " + clause.where;
    return _db.queryValue(sql, clause.args).get<qint64>();
}

void UnitHelper::applyServerUpsert(const Json& server) {
    Unit pushed = Unit::fromServer(server);
    if (!pushed.id || pushed.id->isEmpty()) return;
    pushed.syncStatus = 1;
    const Json row = pushed.toMap();
    if (_db.cached("SELECT id FROM units WHERE id = ? LIMIT 1").all(textArg(*pushed.id)).empty()) {
        _db.insertRow("units", row);
    } else {
        Json changed = Json::object();
        for (const char* column : {"name", "nameEn", "lastModified"}) changed[column] = row[column];
        helpers::updateRow(_db, "units", changed, "id = ?", textArg(*pushed.id));
    }
    DatabaseListener::fire(_service.databaseListener().onUnitUpdated, pushed);
}

void UnitHelper::applyServerDelete(const QString& id) { _db.execute("DELETE FROM units WHERE id = ?", textArg(id)); }

}  // namespace korvi
