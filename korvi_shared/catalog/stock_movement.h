#pragma once
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

// One entry of the stock ledger: an item's stock went up ("IN") or down ("OUT") by a positive
// quantity in its primary unit. Written once and never changed on the device.
struct StockMovement {
    std::optional<QString> id;
    QString itemUnit;  // the item's id (not an item unit's), whatever the column is called
    QString type;
    double quantity = 0;
    std::optional<double> priceAtTransaction;
    std::optional<QString> reference;
    std::optional<QString> notes;
    QString user;
    DateTime createdAt;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    std::optional<QString> workOrderId;
    std::optional<QString> costCenterId;
    std::optional<QString> productionRunId;

    Json toMap() const;
    // Reads a row, or a cloud movement its reader has normalised (`item` copied to `itemUnit`).
    static StockMovement fromMap(const Json& m);
    // The cloud form for creates and resends: the item under `item`, times in UTC.
    Json toServerUpdate() const;
};

}  // namespace korvi
