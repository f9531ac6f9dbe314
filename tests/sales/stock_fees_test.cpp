/*
 * Checks the stock ledger and the fee helper apart from any sale. Movements are validated, stored
 * and queued for sync, while an item's quantity changes through a separate delta call. Fee
 * definitions are listed by order and flags, and local writes queue them whereas copies from the
 * server do not. The fees of one sale live in their own table under the sale's id. Each test
 * starts from the fixture's fresh database, so row counts and queue contents are compared exactly.
 */
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class SaleRoadStock : public SaleRoadFixture {
protected:
    StockMovement movement(const QString& item, const QString& type, double qty, const QString& user = "u1") {
        StockMovement m;
        // The itemUnit field carries the item's id, not a unit's: below, "i1" is found and "i1-u"
        // is not.
        m.itemUnit = item;
        m.type = type;
        m.quantity = qty;
        m.user = user;
        m.createdAt = DateTime::now();
        return m;
    }
};

TEST_F(SaleRoadStock, RefusedMovementsStoreNothingAndAreLogged) {
    addItem("i1", "Tea", 0, {{"i1-u", 1}});
    // The type is case-sensitive, so "in" is refused. The last case breaks several rules at once
    // and shows that validation collects every message in a fixed order instead of stopping at the
    // first.
    struct Case {
        StockMovement m;
        QString expected;
    } cases[] = {
        {movement("i1", "OUT", 0), "Quantity must be greater than zero"},
        {movement("i1", "OUT", -2), "Quantity must be greater than zero"},
        {movement("i1", "in", 1), "Movement type must be IN or OUT"},
        {movement("i1-u", "IN", 1), "Item unit not found"},
        {movement("", "IN", 0, ""),
         "Item unit is required, Quantity must be greater than zero, User is required, Item unit not found"},
    };
    for (const Case& c : cases) {
        // Validation is asked directly for its messages, then the create call must refuse the same
        // movement.
        EXPECT_EQ(stock->validateStockMovement(c.m).join(", "), c.expected);
        EXPECT_FALSE(stock->createStockMovement(c.m));
    }
    EXPECT_EQ(count("stock_movements"), 0);
    EXPECT_TRUE(queued().isEmpty());
    // The log line names the failed rule and the movement's values, here from the third case.
    EXPECT_TRUE(appLog().contains("[createStockMovement.validation] Movement type must be IN or OUT (itemUnit=i1 type=in qty=1)"));
}

TEST_F(SaleRoadStock, ValidMovementIsStoredWithAnIdAndQueuedOnce) {
    addItem("i1", "Tea", 0);
    const auto stored = stock->createStockMovement(movement("i1", "IN", 3));
    ASSERT_TRUE(stored && stored->id);
    EXPECT_EQ(stored->quantity, 3);
    EXPECT_EQ(stock->findStockMovement(*stored->id)->type, "IN");
    // Queue entries read table/id/operation; one write must leave exactly one.
    EXPECT_EQ(queued(), QStringList({"stock_movements/" + *stored->id + "/CREATE"}));
    EXPECT_EQ(itemQty("i1"), 0) << "the ledger row does not move the stock";
}

TEST_F(SaleRoadStock, DeltasAddInsideTheDatabase) {
    addItem("i1", "Tea", 2);
    addItem("i2", "Cup", 0);
    // A NULL quantity has to count as 0: in SQL, NULL + -3 would stay NULL, yet -3 is expected
    // below.
    db().execute("UPDATE items SET qty = NULL WHERE id = 'i2'");
    stock->applyItemStockDelta("i1", -3);
    stock->applyItemStockDelta("i2", -3);
    stock->applyItemStockDelta("nope", 5);
    // 2 - 3 = -1: the delta call itself does not stop at zero.
    EXPECT_EQ(itemQty("i1"), -1);
    EXPECT_EQ(itemQty("i2"), -3);
    // The delta for "nope" matched no row and must not have created one.
    EXPECT_EQ(count("items"), 2);
}

class SaleRoadFees : public SaleRoadFixture {
protected:
    FeeDefinition definition(const QString& name, qint64 sortOrder, bool active = true, bool autoApply = false) {
        FeeDefinition d;
        d.name = name;
        d.sortOrder = sortOrder;
        d.isActive = active;
        d.autoApply = autoApply;
        return d;
    }
    // Keeps the order of the list, since the order is what the tests check.
    QStringList names(const std::vector<FeeDefinition>& list) {
        QStringList out;
        for (const auto& d : list) out << d.name;
        return out;
    }
};

TEST_F(SaleRoadFees, ListsOrderBySortOrderThenNameAndHonourTheFlags) {
    fees->createFee(definition("Service", 2));
    fees->createFee(definition("Delivery", 1, true, true));
    fees->createFee(definition("Bag", 2, false, true));
    fees->createFee(definition("Alpha", 2));
    // Delivery has sort order 1; Alpha and Service tie at 2 and fall back to the name. Bag is
    // inactive and is left out.
    EXPECT_EQ(names(fees->findFees()), QStringList({"Delivery", "Alpha", "Service"}));
    EXPECT_EQ(names(fees->findFees(false)), QStringList({"Delivery", "Alpha", "Bag", "Service"}));
    // Bag is marked to apply by itself too, but being inactive keeps it out.
    EXPECT_EQ(names(fees->findAutoApplyFees()), QStringList({"Delivery"}));
}

TEST_F(SaleRoadFees, WritesQueueTheDefinitionAndServerCopiesDoNot) {
    const auto created = fees->createFee(definition("Service", 1));
    ASSERT_TRUE(created && created->id);
    const QString id = *created->id;
    EXPECT_EQ(queued(), QStringList({"fee_definitions/" + id + "/CREATE"}));
    // Empties the queue so that the checks below see only what later calls add.
    clearQueue();

    // An update needs an id; without one it fails and does not insert a new definition.
    EXPECT_FALSE(fees->updateFee(definition("No id", 1)));
    EXPECT_EQ(count("fee_definitions"), 1);
    EXPECT_EQ(fees->deleteFee("unknown"), 0);
    EXPECT_TRUE(queued().isEmpty());

    // The local definition's own upload form, renamed, serves as the copy coming from the server.
    Json server = created->toServerCreate();
    server["name"] = "Service (cloud)";
    fees->applyServerUpsert(server);
    EXPECT_EQ(fees->findFee(id)->name, "Service (cloud)");
    EXPECT_EQ(fees->findFee(id)->syncStatus, 1);
    // Queueing a server copy would send the change back to where it came from.
    EXPECT_TRUE(queued().isEmpty());

    EXPECT_EQ(fees->deleteFee(id), 1);
    EXPECT_TRUE(fees->findFees(false).empty());
    EXPECT_EQ(queued(), QStringList({"fee_definitions/" + id + "/DELETE"}));
}

TEST_F(SaleRoadFees, SaleFeesAreStoredReadAndRemovedBySale) {
    // An empty list is valid and writes no rows.
    fees->insertSellFees("s1", {});
    EXPECT_EQ(count("sell_fees"), 0);
    SellFee a, b;
    a.name = "Service";
    a.amount = 10;
    b.name = "Promo";
    b.amount = 5;
    b.isDiscount = true;
    fees->insertSellFees("s1", {a, b});
    const auto stored = fees->findFeesForSale("s1");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[1].isDiscount);
    fees->deleteSellFees("s1");
    EXPECT_TRUE(fees->findFeesForSale("s1").empty());
}

TEST_F(SaleRoadFees, ExtrasResolveInOrderAndInline) {
    const QHash<QString, QString> names{{"a", "  Milk "}, {"c", ""}, {"d", "Sugar"}};
    // "a" is trimmed to "Milk"; "b" has no entry and "c" has an empty name, so both are dropped
    // without leaving gaps.
    EXPECT_EQ(FeeHelper::resolveExtras({"a", "b", "c"}, names), QStringList({"Milk"}));
    // Ids are resolved in the given order and repeats are kept.
    EXPECT_EQ(FeeHelper::resolveExtras({"d", "a", "d"}, names), QStringList({"Sugar", "Milk", "Sugar"}));
    // The separator is the Arabic comma, U+060C, followed by a space; with no extras the leading "
    // + " is left out as well.
    EXPECT_EQ(FeeHelper::inlineExtras({"A", "B"}), QString::fromUtf8("  + A\u060C B"));
    EXPECT_EQ(FeeHelper::inlineExtras({}), "");
}

}  // namespace
}  // namespace korvi::test
