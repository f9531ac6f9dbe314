#pragma once
// Pure routines of stock maintenance and the inventory report: which items a stock rebuild sets
// to their ledger quantity, and the where maps of the inventory report's choices.
#include "korvi_shared/utils/date_time.h"
#include "korvi_shared/utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace korvi {

struct StockRebuildRow {
    QString id;
    double qty = 0;     // stock on hand as stored
    double ledger = 0;  // IN minus OUT of the item's movements
    qint64 moves = 0;
};

struct StockRebuildPlan {
    std::vector<std::pair<QString, double>> updates;  // item id → new quantity, in row order
    int restored = 0;                                 // rows with at least one movement
    QStringList skippedNoLedger;                      // rows without movements: left alone
    QStringList negative;                             // updates that go below zero
};

StockRebuildPlan planStockRebuild(const std::vector<StockRebuildRow>& rows);

struct InventoryDateRange {
    DateTime from;
    DateTime to;
    QString toString() const;
};

// Stock items, optionally of one category and one item (empty ids count as not given).
Json inventoryItemWhere(const std::optional<QString>& categoryId, const std::optional<QString>& itemId);
Json inventoryDateWhere(const InventoryDateRange& range);
// Whole days from the earlier to the later date, in either order.
InventoryDateRange inventoryDateRange(const DateTime& a, const DateTime& b);

}  // namespace korvi
