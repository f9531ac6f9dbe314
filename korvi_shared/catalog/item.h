#pragma once
// One article of the shop: a stock item, a service or an add-on, with the units it is sold and
// bought in. Row of `items`; the units have rows of their own in `item_units`.
#include "korvi_shared/catalog/item_unit.h"
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <optional>
#include <vector>

namespace korvi {

struct Item {
    std::optional<QString> id{};
    QString name{};
    std::optional<QString> nameEn{};
    std::optional<QString> image{};
    QString type = QStringLiteral("item");  // "item", "service" or "add"
    QString unit{};  // id of the primary item unit
    double taxPerc{};
    double qty = 0;  // stock on hand in primary units
    std::optional<double> price{};
    std::optional<QString> category{};
    std::optional<QString> categoryName{};
    qint64 lowStockThreshold = 0;
    bool qtyReminderEnabled = false;
    bool expiryReminderEnabled = false;
    qint64 reorderIndex = 9999;
    bool isProductionItem = false;
    qint64 syncStatus = 0;
    DateTime lastModified = DateTime::now();
    std::vector<ItemUnit> units{};

    // The name in the interface's language: the English one where the interface reads it.
    QString displayName() const;

    Json toMap() const;
    // An `items` row, a row-shaped map or an export form; reads `units` when present.
    static Item fromMap(const Json& map);
    static Item fromServer(const Json& server);
    Json toServerCreate() const;
    Json toServerUpdate() const { return toServerCreate(); }
    // The catalog file's entry: the row with the units' rows nested under `units`.
    Json toExport() const;
};

}  // namespace korvi
