/*
 * Finds items whose stock has run low, in two ways. The list reads them all with one query whose
 * condition comes from the table definitions; the single check reads one item and applies
 * isLowStock in code, so a change of the rule has to be made in both places. Both use statements
 * cached on the connection and turn standard exceptions into console lines.
 */
#include "korvi_shared/catalog/stock_alert_helper.h"

#include "korvi_shared/l10n/logic_text.h"
#include "korvi_shared/database/database_console.h"
#include "korvi_shared/shop/database_service.h"
#include "korvi_shared/database/schema/table_definitions.h"
#include "korvi_shared/database/sqlite_database.h"

namespace korvi {
namespace {

// Null, as for an item without an English name, reads as empty text.
QString textOf(const Json& value) { return value.is_string() ? qstr(value) : QString(); }

}  // namespace

StockAlertHelper::StockAlertHelper(SqliteDatabase& db, DatabaseService& service) : _db(db), _service(service) {}

std::vector<LowStockItem> StockAlertHelper::getLowStockItems() {
    std::vector<LowStockItem> low;
    try {
        // The partial index holds exactly these items, in this order; the columns are read one by
        // one, without a row object each.
        SqliteStatement& rows = _db.cached(std::string("SELECT id, name, nameEn, qty, lowStockThreshold FROM items WHERE ") +
                                           TableDefinitions::kLowStockCondition + " ORDER BY qty ASC");
        while (rows.step()) {
            LowStockItem item;
            item.id = textOf(rows.column(0));
            item.name = textOf(rows.column(1));
            item.nameEn = textOf(rows.column(2));
            const Json qty = rows.column(3), threshold = rows.column(4);
            item.qty = qty.is_number() ? qty.get<double>() : 0;
            item.lowStockThreshold = threshold.is_number() ? threshold.get<qint64>() : 0;
            low.push_back(std::move(item));
        }
        // The statement is cached and outlives this call; the reset ends its read, so the next
        // caller starts from the first row.
        rows.reset();
    } catch (const std::exception& e) {
        databaseConsole(QStringLiteral("Error getting low stock items: ") + QString::fromUtf8(e.what()));
        // Rows gathered before the error are dropped, so a partial list is not taken for the
        // whole.
        return {};
    }
    return low;
}

void StockAlertHelper::checkItemStockLevel(const QString& itemId) {
    // Runs after every sale line: the columns are read one by one, and an item without a quantity
    // or threshold is reported without unwinding an exception.
    const auto problem = [&](const QString& what) {
        databaseConsole(QStringLiteral("Error checking stock level for item %1: %2").arg(itemId, what));
    };
    try {
        SqliteStatement& row = _db.cached("SELECT name, qty, lowStockThreshold, qtyReminderEnabled FROM items WHERE id = ? LIMIT 1");
        row.bindAll(Json::array({itemId.toStdString()}));
        if (!row.step()) return;
        // The values are copied out before the reset, and the reset comes before the alert, so the
        // cached statement is not in the middle of a read while the alert runs.
        const Json name = row.column(0), qtyValue = row.column(1), thresholdValue = row.column(2), reminderValue = row.column(3);
        row.reset();
        if (!qtyValue.is_number() || !thresholdValue.is_number()) return problem(QStringLiteral("the item has no quantity or threshold"));
        const bool reminder = reminderValue.is_number() && reminderValue.get<double>() == 1;
        // A fractional threshold loses its fraction: 5.9 becomes 5, so a stock of 5.5 is not low.
        const qint64 threshold = thresholdValue.get<qint64>();
        const double qty = qtyValue.get<double>();
        if (isLowStock(reminder, threshold, qty)) showLowStockAlert(textOf(name), threshold, qty);
    } catch (const std::exception& e) {
        problem(QString::fromUtf8(e.what()));
    }
}

void StockAlertHelper::showLowStockAlert(const QString& name, qint64 threshold, double qty) {
    const QString quantity = QString::number(qty, 'f', 2);
    const QString limit = QString::number(threshold);
    MessageData alert;
    alert.title = logicText("lowStockAlert", QStringLiteral("Low Stock Alert"));
    // The three-value arg() fills all places in one pass, so a name containing "%2" is not filled
    // in again. A stock of 12.5 is shown as 12.50.
    alert.message = logicText("lowStockAlertMessage",
                              QStringLiteral("Low stock alert for %1.\nCurrent: %2\nThreshold: %3").arg(name, quantity, limit),
                              {name, quantity, limit});
    _service.showAlert(alert, false);
}

}  // namespace korvi
