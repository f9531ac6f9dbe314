/*
 * Exercises the item helper: creating, editing, ordering and deleting items and their units, and
 * applying changes pushed from the cloud. Stock is checked in two places, the quantity on the item
 * and the rows of stock_movements, since an edit must change both or neither. Rows are set up
 * through the fixture or by SQL, and the queue is cleared before a test looks at what its own step
 * queued. Several tests build on the state their earlier steps left, so the order of the steps
 * matters.
 */
#include "korvi_shared/catalog/item_helper.h"
#include "tests/purchases/purchase_fixture.h"

namespace korvi::test {
namespace {

class ItemMaintenance : public PurchaseFixture {
protected:
    ItemHelper& catalog() { return *service->itemHelper; }
    Item named(const QString& name, double qty = 0, const QString& type = QStringLiteral("item")) {
        Item i;
        i.name = name;
        i.qty = qty;
        i.type = type;
        return i;
    }
    // Each movement as one line of type, quantity and notes, such as "IN 5 Initial stock on item
    // creation". The item's id is matched against the itemUnit column, and rowid order puts the
    // newest movement last.
    QStringList movementsOf(const QString& itemId) {
        QStringList out;
        for (const Json& r : db().query("SELECT type, quantity, notes FROM stock_movements WHERE itemUnit = ? ORDER BY rowid",
                                        Json::array({itemId.toStdString()}))) {
            out << QStringLiteral("%1 %2 %3").arg(qstr(r["type"]), QString::number(r["quantity"].get<double>()), qstr(r["notes"]));
        }
        return out;
    }
};

TEST_F(ItemMaintenance, OpeningStockIsAuditedByItsSign) {
    struct Case {
        const char* name;
        double qty;
        // A movement holds the amount without its sign and the direction in its type: -2 becomes
        // "OUT 2". A zero opening stock writes no movement.
        QStringList movements;
    } cases[] = {
        {"Five", 5, {"IN 5 Initial stock on item creation"}},
        {"Minus two", -2, {"OUT 2 Initial stock on item creation"}},
        {"None", 0, {}},
    };
    for (const Case& c : cases) {
        const auto stored = catalog().createItem(named(c.name, c.qty));
        ASSERT_TRUE(stored) << c.name;
        EXPECT_DOUBLE_EQ(stored->qty, c.qty) << c.name;
        EXPECT_EQ(movementsOf(*stored->id), c.movements) << c.name;
    }
}

TEST_F(ItemMaintenance, NamesAreUniqueExactlyAcrossItemsServicesAndAddOns) {
    ASSERT_TRUE(catalog().createItem(named("Cola", 0, "service")));
    EXPECT_FALSE(catalog().createItem(named("Cola")));
    EXPECT_FALSE(catalog().createItem(named("Cola", 0, "add")));
    // Names are compared with their case, so "cola" does not clash with "Cola"; with the service
    // that makes the 2 rows counted below.
    EXPECT_TRUE(catalog().createItem(named("cola")));
    EXPECT_EQ(count("items"), 2);
}

TEST_F(ItemMaintenance, TheFormsQuantityChangeIsADelta) {
    const auto item = catalog().createItem(named("Tea", 10));
    ASSERT_TRUE(item);
    struct Case {
        const char* label;
        double loaded;
        double typed;
        double soldMeanwhile;
        double expected;
        // Each case starts from the stock the one before it left. In the last one 5 is in stock
        // and 1 is sold, leaving 4; the form went from 5 to 9, so 4 is added and the stock ends at
        // 8, not at the typed 9.
        QString movement;
    } cases[] = {
        {"down to 7", 10, 7, 0, 7, "OUT 3 Qty edit from item form"},
        {"below tolerance", 7, 7.00005, 0, 7, ""},
        {"name only while 2 were sold", 7, 7, 2, 5, ""},
        {"up by 4 while 1 was sold", 5, 9, 1, 8, "IN 4 Qty edit from item form"},
    };
    for (const Case& c : cases) {
        // Counted before the sale, so the expected 0 or 1 also requires that applyItemStockDelta
        // itself writes no movement row.
        const qint64 before = count("stock_movements");
        if (c.soldMeanwhile != 0) service->stockMovementHelper->applyItemStockDelta(*item->id, -c.soldMeanwhile);
        Item form = *item;
        form.name = QStringLiteral("Tea ") + c.label;
        form.qty = c.typed;
        ASSERT_TRUE(catalog().updateItem(form, c.loaded)) << c.label;
        EXPECT_DOUBLE_EQ(itemQty(*item->id), c.expected) << c.label;
        const QStringList all = movementsOf(*item->id);
        EXPECT_EQ(count("stock_movements") - before, c.movement.isEmpty() ? 0 : 1) << c.label;
        if (!c.movement.isEmpty()) {
            EXPECT_EQ(all.last(), c.movement) << c.label;
        }
    }
    // No loaded value is passed this time, so there is no difference to work out and the 100 must
    // be ignored.
    Item stale = *item;
    stale.qty = 100;
    ASSERT_TRUE(catalog().updateItem(stale));
    EXPECT_DOUBLE_EQ(itemQty(*item->id), 8) << "without the loaded value the stock is left alone";
}

TEST_F(ItemMaintenance, UpdatingAMissingItemWritesNothingAndThePrimaryFactorIsRepaired) {
    Item ghost = named("Ghost", 4);
    ghost.id = "ghost";
    // Loaded 0 and typed 4 would be a change of +4; with no such item, it must not leave a
    // movement.
    EXPECT_FALSE(catalog().updateItem(ghost, 0));
    EXPECT_EQ(count("stock_movements"), 0);

    // The item's one unit is given factor 3, which an update must set back to 1.
    addItem("box", "Boxed", 0, {{"box-u", 3}});
    auto item = catalog().findItemById("box");
    ASSERT_TRUE(item);
    // Passing the current quantity as the loaded one makes the stock change zero, so the repair
    // does not depend on an edit of the stock.
    ASSERT_TRUE(catalog().updateItem(*item, item->qty));
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT qty FROM item_units WHERE id = 'box-u'").get<double>(), 1);
}

TEST_F(ItemMaintenance, BarcodesAreUniqueOnCreateOnly) {
    addItem("tea", "Tea", 0, {{"tea-u", 1, "628100"}});
    ItemUnit unit;
    unit.item = "tea";
    unit.name = "Box";
    unit.qty = 12;
    unit.serialNo = "628100";
    // "628100" belongs to tea-u already, so creation is refused; the same code is accepted further
    // down when an existing unit is updated.
    EXPECT_FALSE(catalog().createItemUnit(unit));
    unit.serialNo = "628101";
    const auto stored = catalog().createItemUnit(unit);
    ASSERT_TRUE(stored);
    ItemUnit changed = *stored;
    changed.serialNo = "628100";
    EXPECT_TRUE(catalog().updateItemUnit(changed));
    // A unit without a barcode holds no code: any number of them can be stored.
    unit.serialNo = "";
    EXPECT_TRUE(catalog().createItemUnit(unit));
    unit.name = "Carton";
    // A barcode of nothing but spaces counts as none, like the empty one before it.
    unit.serialNo = "  ";
    EXPECT_TRUE(catalog().createItemUnit(unit));
}

TEST_F(ItemMaintenance, ItemsAndUnitsInUseAreNotDeleted) {
    addItem("tea", "Tea", 0, {{"tea-u", 1}, {"tea-box", 12}});
    addItem("spare", "Spare", 0, {{"spare-u", 1}, {"spare-box", 6}});
    // The purchase uses tea-box only. That blocks deleting the box and the whole item, but not the
    // other unit, tea-u.
    ASSERT_TRUE(purchases().createPurchase(purchase({buyLine("tea", "tea-box", 1, 12)}, 12)));
    clearQueue();

    EXPECT_EQ(catalog().deleteItem(*catalog().findItemById("tea")), 0);
    EXPECT_EQ(catalog().deleteItemUnit("tea-box"), 0);
    // The refusals must also leave the rows alone: both items and both units of tea are still
    // there.
    EXPECT_EQ(count("items"), 2);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM item_units WHERE item = 'tea'").get<qint64>(), 2);
    ASSERT_GE(alerts->shown.size(), 2u);
    EXPECT_TRUE(alerts->shown[0].message.contains("cannot be deleted"));

    EXPECT_EQ(catalog().deleteItemUnit("tea-u"), 1) << "a unit no document uses can go";
    // The result counts the item alone, although its two units go with it, as the next check
    // shows.
    EXPECT_EQ(catalog().deleteItem(*catalog().findItemById("spare")), 1);
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM item_units WHERE item = 'spare'").get<qint64>(), 0);
    EXPECT_TRUE(queued().contains("items/spare/DELETE"));
}

TEST_F(ItemMaintenance, CloudPushReplacesStockButKeepsTheLocalOrder) {
    addItem("tea", "Tea", 37, {{"tea-u", 1}});
    db().execute("UPDATE items SET reorderIndex = 3 WHERE id = 'tea'");
    clearQueue();
    // The pushed factor 6 is stored as 1, because tea-u is the unit the item names as its own.
    Json unit = {{"_id", "tea-u"}, {"item", "tea"}, {"name", "Piece"}, {"qty", 6}, {"price", 1}, {"serialNo", "1"}};
    Json pushed = {{"_id", "tea"}, {"name", "Tea"}, {"type", "item"}, {"unit", "tea-u"}, {"qty", 40}, {"units", Json::array({unit})}};
    // The pushed 40 replaces the 37 in stock and is not added to it. The order is not part of the
    // push and stays 3, and a change that came from the cloud is not queued back.
    catalog().applyServerUpsert(pushed);
    EXPECT_DOUBLE_EQ(itemQty("tea"), 40);
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT qty FROM item_units WHERE id = 'tea-u'").get<double>(), 1);
    EXPECT_EQ(db().queryValue("SELECT reorderIndex FROM items WHERE id = 'tea'").get<qint64>(), 3);
    EXPECT_TRUE(queued().isEmpty());
    // Deleting the item from the cloud side takes its unit row along.
    catalog().applyServerDelete("tea");
    EXPECT_EQ(count("items"), 0);
    EXPECT_EQ(count("item_units"), 0);
}

TEST_F(ItemMaintenance, OrderIsWrittenAndEachItemQueuedOnce) {
    for (const char* id : {"a", "b", "c"}) addItem(id, id, 0);
    clearQueue();
    std::vector<Item> order;
    // An order that is neither that of creation nor alphabetical, so "cab" below can come only
    // from the written indexes.
    for (const char* id : {"c", "a", "b"}) order.push_back(*catalog().findItemById(id));
    catalog().updateItemOrder(order);
    EXPECT_EQ(db().queryValue("SELECT group_concat(id, '') FROM (SELECT id FROM items ORDER BY reorderIndex)").get<std::string>(), "cab");
    // The whole queue is compared: one entry for each item, in the new order.
    EXPECT_EQ(queued(), (QStringList{"items/c/UPDATE", "items/a/UPDATE", "items/b/UPDATE"}));
}

}  // namespace
}  // namespace korvi::test
