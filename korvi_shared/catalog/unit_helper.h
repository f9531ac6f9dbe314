#pragma once
// The table service of `units`, the units of measure items are counted in: names kept unique in
// each language, lists for the units screen, and the cloud's pushes.
#include "korvi_shared/catalog/unit.h"
#include "korvi_shared/database/query_pieces.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class UnitHelper {
public:
    UnitHelper(SqliteDatabase& db, DatabaseService& service);

    // The stored unit, or std::nullopt when another unit has its name (or its English name), or
    // the row cannot be read back. Names compare exactly.
    std::optional<Unit> createUnit(const Unit& unit);
    // The unit as stored, or std::nullopt when a name is taken by another unit or no row has its id.
    std::optional<Unit> updateUnit(const Unit& unit);
    std::optional<Unit> findUnit(const QString& id);
    // Uses the first entry of the filter only.
    std::vector<Unit> findUnits(const Json& filter = Json::object(), const helpers::Paging& paging = {});
    qint64 countUnits(const Json& filter = Json::object());
    // The first unit whose name or English name is `name`.
    std::optional<Unit> findUnitByName(const QString& name);
    bool unitExists(const QString& name);
    bool unitExistsByEnglishName(const QString& name);

    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

private:
    bool refuse(const Unit& unit, const QString& idWhenNone, const char* message);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
