// Services have no stock: selling, returning, buying or sending one back moves no stock and posts
// no inventory or cost of goods; a service bought is an expense of the purchase.
#include "tests/purchases/purchase_fixture.h"

namespace korvi::test {
namespace {

class ServiceItems : public PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        // A service with a purchase price and no quantity, and a stocked item beside it.
        addItem("svc", "Installation", 0, {{"svc-u", 1, "", 30}}, QStringLiteral("service"));
        addItem("i1", "Cable", 10, {{"i1-u", 1, "", 4}});
    }
    qint64 movementsOf(const char* item) {
        return db().queryValue("SELECT COUNT(*) FROM stock_movements WHERE itemUnit = ?", Json::array({item})).get<qint64>();
    }
};

TEST_F(ServiceItems, SellingAndReturningAServiceMovesNoStockAndNoCost) {
    // A cashier who may not sell below zero sells a service whose quantity is 0.
    const auto sale = create(cashSale({line("svc", "svc-u", 2, 50, 7.5), line("i1", "i1-u", 1, 10)}, 125, 15));
    ASSERT_TRUE(sale) << (alerts->shown.empty() ? "" : alerts->shown.back().message.toStdString());
    EXPECT_DOUBLE_EQ(itemQty("svc"), 0);
    EXPECT_EQ(movementsOf("svc"), 0);
    // Only the cable's cost leaves the inventory.
    EXPECT_EQ(entryOf(*sale).join(" | ").toStdString(), "Dr 12101 125 Cash | Cr 421 110  | Cr 216 15 VAT | Dr 545 4  | Cr 124 4 ");

    const auto back = awaitBlocking(sales->processReturn(true, *sale->id, QString(), {}, "user-1", "Cashier"));
    ASSERT_TRUE(back);
    EXPECT_DOUBLE_EQ(itemQty("svc"), 0);
    EXPECT_EQ(movementsOf("svc"), 0);
    EXPECT_DOUBLE_EQ(itemQty("i1"), 10);
    EXPECT_EQ(entryOf(*back).join(" | ").toStdString(), "Dr 422 110  | Cr 12101 125  | Dr 216 15 VAT reversal | Dr 124 4  | Cr 545 4 ");
}

TEST_F(ServiceItems, AServiceBoughtIsAnExpenseOfThePurchase) {
    const auto bought = purchases().createPurchase(purchase({buyLine("svc", "svc-u", 1, 40, 6), buyLine("i1", "i1-u", 10, 5, 0.75)}, 103.5, 13.5));
    ASSERT_TRUE(bought);
    EXPECT_EQ(postedFor(*bought->id).join(" | ").toStdString(), "Dr 124 50 | Dr 5201 40 | Dr 129 13.5 VAT | Cr 12101 103.5 Cash");
    EXPECT_DOUBLE_EQ(itemQty("svc"), 0);
    EXPECT_EQ(movementsOf("svc"), 0);
    EXPECT_DOUBLE_EQ(unitCost("svc-u"), 30);
    EXPECT_DOUBLE_EQ(itemQty("i1"), 20);

    // Sent back, the service leaves the expense, the cable the inventory.
    const auto ret = purchases().processReturn(true, *bought->id, "wrong order", {}, "user-1", "Cashier");
    ASSERT_TRUE(ret);
    EXPECT_EQ(postedFor(*ret->id).join(" | ").toStdString(), "Dr 12101 103.5 | Cr 124 50 | Cr 5201 40 | Cr 129 13.5 VAT reversal");
    EXPECT_DOUBLE_EQ(itemQty("svc"), 0);
    EXPECT_EQ(movementsOf("svc"), 0);
    EXPECT_DOUBLE_EQ(itemQty("i1"), 10);
}

}  // namespace
}  // namespace korvi::test
