/*
 * Decides, without touching the database, which stock quantities follow the ledger, and builds the
 * conditions of the inventory report. Each where map has one entry: the condition text as key and
 * its arguments, in placeholder order, as value.
 */
#include "korvi_shared/catalog/stock_rebuild_plan.h"

#include <cmath>

namespace korvi {

StockRebuildPlan planStockRebuild(const std::vector<StockRebuildRow>& rows) {
    StockRebuildPlan plan;
    for (const StockRebuildRow& row : rows) {
        // A ledger sum of 0 from no movements says nothing about the stock, and following it would
        // wipe the quantity.
        if (row.moves == 0) {
            plan.skippedNoLedger << row.id;
            continue;
        }
        ++plan.restored;
        // The row counts as restored, but a difference this small, as floating-point sums leave,
        // needs no write.
        if (std::abs(row.ledger - row.qty) < 0.0001) continue;
        plan.updates.emplace_back(row.id, row.ledger);
        if (row.ledger < 0) plan.negative << row.id;
    }
    return plan;
}

QString InventoryDateRange::toString() const {
    return QStringLiteral("InventoryDateRange(") + from.toIsoQ() + QStringLiteral(" .. ") + to.toIsoQ() +
           QStringLiteral(")");
}

Json inventoryItemWhere(const std::optional<QString>& categoryId, const std::optional<QString>& itemId) {
    QStringList conditions{QStringLiteral("type = ?")};
    Json args = Json::array({"item"});
    // For category "c1" alone the result is "type = ? AND category = ?" with ["item", "c1"].
    if (categoryId && !categoryId->isEmpty()) {
        conditions << QStringLiteral("category = ?");
        args.push_back(categoryId->toStdString());
    }
    if (itemId && !itemId->isEmpty()) {
        conditions << QStringLiteral("id = ?");
        args.push_back(itemId->toStdString());
    }
    Json where = Json::object();
    where[conditions.join(QStringLiteral(" AND ")).toStdString()] = args;
    return where;
}

Json inventoryDateWhere(const InventoryDateRange& range) {
    Json where = Json::object();
    where["createdAt >= ? AND createdAt <= ?"] = Json::array({range.from.toIso(), range.to.toIso()});
    return where;
}

InventoryDateRange inventoryDateRange(const DateTime& a, const DateTime& b) {
    const DateTime dayA = a.toLocal().startOfDay(), dayB = b.toLocal().startOfDay();
    const DateTime from = dayA <= dayB ? dayA : dayB;
    const DateTime lastDay = dayA <= dayB ? dayB : dayA;
    // The end is inclusive: for 3 to 5 March it is 5 March 23:59:59.999.
    return {from, lastDay.addDays(1).addMicros(-1000)};
}

}  // namespace korvi
