#pragma once
// The table service of `units`, the units of measure items are counted in. Holds what the seeding
// of a new device needs: listing units and creating one.
#include "korvi_shared/models/unit.h"
#include "korvi_shared/services/helpers/helper_queries.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class UnitHelper {
public:
    UnitHelper(SqliteDatabase& db, DatabaseService& service);

    // Stores the unit and queues it for the cloud; the stored unit, or std::nullopt when a unit of
    // that name exists already (reported on the console) or the row cannot be read back.
    std::optional<Unit> createUnit(const Unit& unit);
    std::optional<Unit> findUnit(const QString& id);
    // Uses the first entry of the filter only.
    std::vector<Unit> findUnits(const Json& filter = Json::object(), const helpers::Paging& paging = {});

private:
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
