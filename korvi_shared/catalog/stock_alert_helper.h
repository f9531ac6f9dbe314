#pragma once
// The low-stock rule: an item with its quantity reminder on and a threshold above zero is low when
// its stock on hand (primary units) is at or below the threshold. The alert centre lists every
// low item; after a stock change one item is checked and, when low, an alert is shown.
#include <QString>

#include <vector>

namespace korvi {

class DatabaseService;
class SqliteDatabase;

struct LowStockItem {
    QString id;
    QString name;
    QString nameEn;
    double qty = 0;
    qint64 lowStockThreshold = 0;
};

class StockAlertHelper {
public:
    StockAlertHelper(SqliteDatabase& db, DatabaseService& service);

    static bool isLowStock(bool reminderEnabled, qint64 threshold, double qty) {
        return reminderEnabled && threshold > 0 && qty <= double(threshold);
    }

    // Every low item, lowest quantity first. A database error is printed and gives an empty list.
    std::vector<LowStockItem> getLowStockItems();
    // Shows the low-stock alert when the item is low; an unknown item or an error shows nothing.
    void checkItemStockLevel(const QString& itemId);

private:
    void showLowStockAlert(const QString& name, qint64 threshold, double qty);

    SqliteDatabase& _db;
    DatabaseService& _service;
};

}  // namespace korvi
