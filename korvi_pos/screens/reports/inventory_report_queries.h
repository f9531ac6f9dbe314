#pragma once
// The reads of the inventory report: the items (type "item") under the chosen category and item
// with their units in two queries, and the window's closed sales and all its purchases streamed
// line by line, one query per table.
#include "korvi_pos/screens/reports/report_queries.h"
#include "korvi_shared/reports/inventory_figures.h"

namespace korvi::reports {

std::vector<Item> inventoryItems(SqliteDatabase& db, const std::optional<QString>& categoryId,
                                 const std::optional<QString>& itemId);
// The lines come in stored order, grouped by document, the documents numbered by their first line.
// `wholeTable` picks the way of reading (the table in one pass, or each document's lines through
// the index); by default it follows the share of the stored documents inside the window.
MovementSet windowSales(SqliteDatabase& db, const DayPeriod& period, std::optional<bool> wholeTable = std::nullopt);
MovementSet windowPurchases(SqliteDatabase& db, const DayPeriod& period,
                            std::optional<bool> wholeTable = std::nullopt);
// The same rows stepped through the same way as the report reads them, every column read and
// nothing kept: what reading alone costs. Returns the number of the window's lines.
int64_t countWindowLines(SqliteDatabase& db, const DayPeriod& period);

}  // namespace korvi::reports
