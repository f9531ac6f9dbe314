#pragma once
// The table service of `cost_centers`: the cloud's tree of cost centres, mirrored here so that
// journal lines and work orders can name them. The device never creates one.
#include "korvi_shared/ledger/cost_center.h"
#include "korvi_shared/utils/json.h"

#include <optional>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class CostCenterHelper {
public:
    CostCenterHelper(SqliteDatabase& db, DatabaseService& service);

    std::optional<CostCenter> findCostCenter(const QString& id);
    // Stores the cloud's copy (syncStatus 1): inserted when new, every column rewritten otherwise.
    void applyServerUpsert(const Json& server);
    void upsertFromServer(const CostCenter& center);
    void applyServerDelete(const QString& id) { deleteFromServer(id); }
    void deleteFromServer(const QString& id);

private:
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
