#pragma once
// One unit in which an item is sold and bought: barcode, prices (VAT included), conversion factor
// to the item's primary unit and label-scale settings. Row of `item_units`.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>

namespace korvi {

struct ItemUnit {
    std::optional<QString> id{};
    QString unitId{};
    QString item{};
    QString name{};
    std::optional<QString> nameEn{};
    QString serialNo{};
    double qty = 0;  // primary units in one of this unit
    double price = 0;
    double purchasePrice = 0;
    double minSellPrice = 0;
    bool isScaleItem = false;
    std::optional<QString> pluCode{};
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();

    Json toMap() const;
    static ItemUnit fromMap(const Json& map);
    static ItemUnit fromServer(const Json& server);
    // The cloud form, for creates, updates and nesting in the item's cloud form.
    Json toServerUpdate() const;
    QString displayName() const;
};

}  // namespace korvi
