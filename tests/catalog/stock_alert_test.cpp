/*
 * Checks the low-stock rule in its three uses: the plain function, the list read from the
 * database, and the single-item check that shows an alert. An item is low when its reminder is on,
 * its threshold is above zero and its quantity is at or below that threshold. The tests set up
 * items through the fixture and read the alerts recorded in alerts->shown.
 */
#include "korvi_shared/catalog/stock_alert_helper.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class StockAlertTest : public SaleRoadFixture {
protected:
    // The item has to exist first, because the threshold and the reminder are written afterwards
    // with a plain UPDATE that would otherwise match no row.
    void watch(const QString& id, const QString& name, double qty, qint64 threshold, bool reminder) {
        addItem(id, name, qty);
        db().execute("UPDATE items SET lowStockThreshold = ?, qtyReminderEnabled = ? WHERE id = ?",
                     Json::array({threshold, reminder ? 1 : 0, id.toStdString()}));
    }
    StockAlertHelper& helper() { return *service->stockAlertHelper; }
};

struct LowCase {
    const char* label;
    bool reminder;
    qint64 threshold;
    double qty;
    bool low;
};

TEST_F(StockAlertTest, TheRuleDecidesBothTheListAndTheSingleCheck) {
    // A threshold of zero or less switches the rule off, so -1 against 0 is not low although it is
    // below. A quantity of 5.01 against 5 is already enough, without rounding.
    const LowCase cases[] = {
        {"at threshold", true, 5, 5, true},
        {"just above", true, 5, 5.01, false},
        {"half above", true, 5, 5.5, false},
        {"below", true, 5, 0, true},
        {"negative", true, 1, -3, true},
        {"reminder off", false, 5, 1, false},
        {"threshold zero", true, 0, -1, false},
        {"threshold negative", true, -2, -5, false},
    };
    for (const LowCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The label doubles as a unique item id. Items from earlier cases stay in the table, so
        // the list is searched for this id and not counted.
        const QString id = QString::fromUtf8(c.label);
        watch(id, id, c.qty, c.threshold, c.reminder);
        EXPECT_EQ(StockAlertHelper::isLowStock(c.reminder, c.threshold, c.qty), c.low);
        const auto list = helper().getLowStockItems();
        const bool listed = std::any_of(list.begin(), list.end(), [&](const LowStockItem& i) { return i.id == id; });
        EXPECT_EQ(listed, c.low);
        // Alerts pile up over the cases, so the old ones must go before the check.
        alerts->shown.clear();
        helper().checkItemStockLevel(id);
        EXPECT_EQ(alerts->shown.size(), c.low ? 1u : 0u);
    }
}

TEST_F(StockAlertTest, ListIsLowestQuantityFirstWithTheItemsNamesAndThreshold) {
    watch("a", "Apples", 4, 5, true);
    watch("b", "Bread", -2, 1, true);
    // Cola is above its threshold and must be missing from the list.
    watch("c", "Cola", 10, 5, true);
    db().execute("UPDATE items SET nameEn = 'Bread EN' WHERE id = 'b'");
    const auto list = helper().getLowStockItems();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].id, "b");
    EXPECT_EQ(list[0].name, "Bread");
    EXPECT_EQ(list[0].nameEn, "Bread EN");
    EXPECT_DOUBLE_EQ(list[0].qty, -2);
    EXPECT_EQ(list[0].lowStockThreshold, 1);
    EXPECT_EQ(list[1].id, "a");
}

TEST_F(StockAlertTest, AlertShowsNameQuantityWithTwoDecimalsAndThreshold) {
    watch("a", "Apples", 2.5, 5, true);
    helper().checkItemStockLevel("a");
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_FALSE(alerts->errors.front());
    EXPECT_TRUE(alerts->shown.front().message.contains("Apples"));
    EXPECT_TRUE(alerts->shown.front().message.contains("2.50"));
    EXPECT_TRUE(alerts->shown.front().message.contains("5"));
}

TEST_F(StockAlertTest, UnknownItemOrBrokenTableShowsNothingAndNeverThrows) {
    helper().checkItemStockLevel("missing");
    EXPECT_TRUE(alerts->shown.empty());
    // With the table gone the queries fail; the helper must log the failure and return normally,
    // with an empty list.
    db().execute("ALTER TABLE items RENAME TO items_gone");
    ConsoleCapture console;
    EXPECT_TRUE(helper().getLowStockItems().empty());
    helper().checkItemStockLevel("a");
    EXPECT_TRUE(console.contains("Error getting low stock items"));
    EXPECT_TRUE(console.contains("Error checking stock level for item a"));
    // Puts the table back before the fixture is torn down.
    db().execute("ALTER TABLE items_gone RENAME TO items");
}

TEST_F(StockAlertTest, TheListenersStockSlotRunsTheCheck) {
    watch("a", "Apples", 1, 5, true);
    // Fires the slot directly, so this tests only what is connected to it, not which stock changes
    // fire it.
    DatabaseListener::fire(service->databaseListener().onItemStockChanged, QStringLiteral("a"));
    EXPECT_EQ(alerts->shown.size(), 1u);
}

}  // namespace
}  // namespace korvi::test
