#pragma once
// The dining tables of a restaurant (`restaurant_tables`). Removing a table only deactivates it,
// so the orders and sales that name it still find it; lists show the active tables only.
#include "korvi_shared/sales/restaurant_table.h"
#include "korvi_shared/utils/json.h"

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class RestaurantTableHelper {
public:
    RestaurantTableHelper(SqliteDatabase& db, DatabaseService& service);

    // std::nullopt when an active table already has the name (reported).
    std::optional<RestaurantTable> createTable(RestaurantTable table);
    // std::nullopt when no row has the id.
    std::optional<RestaurantTable> updateTable(RestaurantTable table);
    // Rows deactivated: 0 for a record without id, or for a table with an order open on it
    // (refused with a message).
    int deleteTable(RestaurantTable table);
    std::optional<RestaurantTable> findTable(const QString& id);
    // Active tables in display order.
    std::vector<RestaurantTable> findTables();

    // A table pushed by the cloud: the local display order survives an update.
    void applyServerUpsert(const Json& server);
    void applyServerDelete(const QString& id);

private:
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
