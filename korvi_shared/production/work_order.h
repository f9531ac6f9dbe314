#pragma once
// Production orders made in the cloud; the device stores, lists and sends them back only.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

// One material issued to a work order; nested in its order in the cloud form.
struct WorkOrderMaterial {
    std::optional<QString> id;
    QString workOrderId;
    QString itemId;
    std::optional<QString> unitId;
    double qtyIssued = 0;
    double costPerUnit = 0;
    std::optional<QString> stockMovementId;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static WorkOrderMaterial fromMap(const Json& m);
    // The nested form: id from `_id` (or `id`), `lastModified` the time of reading.
    static WorkOrderMaterial fromServer(const Json& m);
    // The nested form; a material without an id sends a fresh one that it does not keep.
    Json toServerCreate() const;
};

struct WorkOrder {
    std::optional<QString> id;
    std::optional<QString> serialNo;
    QString itemId;
    double qtyOrdered = 0;
    double qtyCompleted = 0;
    double qtyScrap = 0;
    QString status = QStringLiteral("open");
    std::optional<QString> costCenterId;
    std::optional<QString> bomId;
    std::optional<QString> productionUnitId;
    std::optional<DateTime> startDate;
    std::optional<DateTime> endDate;
    std::optional<QString> notes;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    std::vector<WorkOrderMaterial> materials;

    // The `work_orders` row; an order read from it starts with no materials.
    Json toMap() const;
    static WorkOrder fromMap(const Json& m);
    static WorkOrder fromServer(const Json& m);
    // The cloud form with its materials for creates and updates alike; local times.
    Json toServerCreate() const;
};

}  // namespace korvi
