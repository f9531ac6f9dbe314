#pragma once
// Work orders are made in the cloud: the device keeps copies, lists them and sends them back.
#include "korvi_shared/production/work_order.h"
#include "korvi_shared/utils/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

class WorkOrderHelper {
public:
    WorkOrderHelper(SqliteDatabase& db, DatabaseService& service);

    // Without materials; every order when no status is given; latest start first.
    std::vector<WorkOrder> findWorkOrders(const std::optional<QString>& status = std::nullopt);
    // The same list a window at a time, and its length.
    std::vector<WorkOrder> findWorkOrdersPage(const std::optional<QString>& status, int limit, int offset);
    qint64 countWorkOrders(const std::optional<QString>& status);
    std::optional<WorkOrder> findWorkOrder(const QString& id, bool withMaterials = true);
    std::vector<WorkOrderMaterial> findMaterials(const QString& workOrderId);
    void applyServerUpsert(const Json& document);
    void applyServerDelete(const QString& id);

private:
    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
