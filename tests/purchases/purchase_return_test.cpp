/*
 * Checks what sending goods back to a supplier does to the stored return, the stock, the unit cost
 * and the ledger. Tests store a purchase, return some or all of it through the purchase service,
 * then compare the new document with its journal entry and the item's quantity. Header amounts of
 * a return are negative, while its line and movement quantities stay positive. Refusals are
 * checked by the console text together with unchanged counts and stock. The later tests hold
 * inventory account 124 to quantity times unit cost, first in worked steps and then over a random
 * run.
 */
#include "tests/purchases/purchase_fixture.h"

#include "korvi_shared/zatca/tlv_util.h"
#include "korvi_shared/utils/money.h"
#include "tests/zatca/zatca_test_support.h"

#include <random>

namespace korvi::test {
namespace {

class PurchaseReturn : public PurchaseFixture {
protected:
    // 10 units at 100, invoice discount 100, VAT 135, total 1035.
    Buy bought(const QString& type = QStringLiteral("Cash"), DateTime when = DateTime::now()) {
        Buy b = purchase({buyLine("tea", "tea-u", 10, 100, 13.5)}, 1035, 135, type);
        b.discount = 100;
        // Replaces the builder's timestamp, which lets the return window tests date a purchase in
        // the past.
        b.createdAt = when;
        // Moves the whole amount from cash to e-payment; the comma keeps both assignments under
        // the one condition.
        if (type == QLatin1String("E-Payment")) b.ePayment = 1035, b.cash = 0;
        auto stored = purchases().createPurchase(b);
        EXPECT_TRUE(stored);
        return *stored;
    }
    // The false flag asks for a partial return, so only the given lines go back.
    std::optional<Buy> giveBack(const Buy& original, std::vector<BuyItem> lines) {
        return purchases().processReturn(false, *original.id, "damaged", lines, "user-1", "Cashier");
    }
    // The true flag asks for a full return. The line list stays empty because the service works
    // out what is still returnable.
    std::optional<Buy> giveBackAll(const Buy& original) {
        return purchases().processReturn(true, *original.id, "all of it", {}, "user-1", "Cashier");
    }
    void SetUp() override {
        PurchaseFixture::SetUp();
        // Stock starts at 0, so every quantity seen in the tests comes from their own purchases
        // and sales. A box counts as 12 primary units.
        addItem("tea", "Tea", 0, {{"tea-u", 1}, {"tea-box", 12}});
    }
};

TEST_F(PurchaseReturn, PartialCashReturnSharesDiscountAndVatByTheSubtotal) {
    const Buy original = bought();
    // Two of ten units are 200 of the 1000 subtotal, a share of 0.2. That gives 20 of the discount
    // and 27 of the VAT, so the refund is 200 - 20 + 27 = 207. The line passed here has no tax, so
    // the VAT can only come from the original purchase.
    const auto ret = giveBack(original, {buyLine("tea", "tea-u", 2, 100)});
    ASSERT_TRUE(ret);
    EXPECT_EQ(ret->type, "Return");
    EXPECT_EQ(ret->invoiceId, original.id);
    EXPECT_EQ(ret->invoiceNo, "000000002") << "purchases and returns share one counter";
    EXPECT_DOUBLE_EQ(ret->cash, -207);
    EXPECT_DOUBLE_EQ(ret->total, -207);
    EXPECT_DOUBLE_EQ(ret->discount, -20);
    EXPECT_DOUBLE_EQ(ret->tax, -27);
    EXPECT_DOUBLE_EQ(ret->ePayment, 0);
    // Inventory is credited net of the discount share, 200 - 20 = 180, and the VAT is reversed on
    // its own line. Together they balance the 207 debit.
    EXPECT_EQ(postedFor(*ret->id), (QStringList{"Dr 12101 207", "Cr 124 180", "Cr 129 27 VAT reversal"}));
    EXPECT_DOUBLE_EQ(itemQty("tea"), 8);
    // The purchase only brought goods in, so the single OUT movement belongs to the return.
    const Json m = *db().queryOne("SELECT * FROM stock_movements WHERE type = 'OUT'");
    EXPECT_DOUBLE_EQ(m["quantity"].get<double>(), 2);
    EXPECT_EQ(qstr(m["reference"]), "Purchase Return 000000002");
    EXPECT_EQ(qstr(m["notes"]), "damaged");
    const Json header = *db().queryOne("SELECT * FROM journal_entries WHERE sourceType = 'BuyReturn'");
    EXPECT_EQ(qstr(header["type"]), "purchase_return");
}

TEST_F(PurchaseReturn, ItsQrReadsTheFiguresItsPagePrints) {
    const auto ret = giveBack(bought(), {buyLine("tea", "tea-u", 2, 100)});
    ASSERT_TRUE(ret);
    // Tags 4 and 5 of the ZATCA QR hold the total and the VAT. They read as positive amounts
    // although the stored return has -207 and -27.
    const auto fields = ztest::decodeQr(TlvUtil::purchaseQr(*service->device, *ret).toStdString());
    EXPECT_EQ(fields.at(4), "207.00");
    EXPECT_EQ(fields.at(5), "27.00");
}

TEST_F(PurchaseReturn, TheRefundGoesToTheCashBoxOrTheSupplier) {
    addEPaymentAccount();
    struct Case {
        const char* type;
        // Only the first posted line differs in interest here: the refund is 207 each time, and a
        // purchase paid electronically is still refunded through 12101. Only the credit purchase
        // is settled on the supplier's account.
        const char* debit;
    } cases[] = {{"E-Payment", "Dr 12101 207"}, {"Delayed", "Dr 21101 207"}, {"Dual", "Dr 12101 207"}};
    // The supplier of a purchase on credit is an account of the chart.
    const auto supplier = service->accountHelper->createAccount(accountFromSeed({"21101", "Gulf Foods", "creditor", "budget", false, false, "211"}));
    ASSERT_TRUE(supplier);
    for (const Case& c : cases) {
        Buy original = purchase({buyLine("tea", "tea-u", 10, 100, 13.5)}, 1035, 135, c.type);
        // The builder's "supplier-1" is replaced by the id of the new account, which is how the
        // credit case reaches 21101.
        original.supplier = *supplier->id;
        original.discount = 100;
        // Dual splits 1035 into 35 cash and 1000 e-payment. E-Payment puts all of it in ePayment,
        // and Delayed leaves both at 0 because nothing has been paid.
        original.cash = QString(c.type) == "Dual" ? 35 : 0;
        original.ePayment = QString(c.type) == "Delayed" ? 0 : 1035 - original.cash;
        const auto stored = purchases().createPurchase(original);
        ASSERT_TRUE(stored) << c.type;
        const auto ret = giveBack(*stored, {buyLine("tea", "tea-u", 2, 100)});
        ASSERT_TRUE(ret) << c.type;
        // Reading with value(0) yields an empty string when nothing was posted, so a missing entry
        // shows as a mismatch.
        EXPECT_EQ(postedFor(*ret->id).value(0), c.debit) << c.type;
    }
}

TEST_F(PurchaseReturn, RefusedReturnsStoreNothing) {
    const Buy original = bought();
    const Buy old = bought("Cash", DateTime::now().addDays(-91));
    // This return serves two cases: it is the document that cannot be returned again, and it
    // leaves 9 of the 10 units, so asking for 10 passes the line limit but exceeds what is left.
    const auto firstReturn = giveBack(original, {buyLine("tea", "tea-u", 1, 100)});
    ASSERT_TRUE(firstReturn);
    struct Case {
        const char* label;
        bool full;
        QString purchaseId;
        std::vector<BuyItem> lines;
        const char* console;
    } cases[] = {
        {"unknown purchase", false, "nope", {buyLine("tea", "tea-u", 1, 100)}, "Original purchase not found"},
        {"91 days", false, *old.id, {buyLine("tea", "tea-u", 1, 100)}, "Return period expired (90 days limit)"},
        {"a return", true, *firstReturn->id, {}, "Cannot return a return transaction"},
        {"no lines", false, *original.id, {}, "Return must have at least one item"},
        {"other unit", false, *original.id, {buyLine("tea", "tea-box", 1, 100)}, "Return item tea not found in original purchase"},
        {"more than the line", false, *original.id, {buyLine("tea", "tea-u", 11, 100)}, "Return quantity for tea exceeds original quantity"},
        {"zero", false, *original.id, {buyLine("tea", "tea-u", 0, 100)}, "Return quantity must be greater than zero"},
        {"more than is left", false, *original.id, {buyLine("tea", "tea-u", 10, 100)}, "Return quantity for tea exceeds what is left to return"},
    };
    // Returns are stored in the purchases table too, so the count is taken after the first return
    // and must not move again.
    const qint64 before = count("purchases");
    const double stock = itemQty("tea");
    for (const Case& c : cases) {
        // A new capture for each case keeps an earlier refusal's message from satisfying a later
        // check.
        ConsoleCapture console;
        EXPECT_FALSE(purchases().processReturn(c.full, c.purchaseId, "", c.lines, "user-1", "Cashier")) << c.label;
        EXPECT_TRUE(console.contains(QString::fromUtf8(c.console))) << c.label << "\n" << console.lines().join("\n").toStdString();
    }
    EXPECT_EQ(count("purchases"), before);
    EXPECT_DOUBLE_EQ(itemQty("tea"), stock);
}

TEST_F(PurchaseReturn, GoodsSoldSinceCannotBeSentBackBelowZero) {
    const Buy original = bought();
    // Changes the quantity alone, without a sale, a movement or a ledger entry; this test looks at
    // the stock limit only.
    db().execute("UPDATE items SET qty = 3 WHERE id = 'tea'");  // 7 sold since
    const qint64 before = count("purchases");
    {
        ConsoleCapture console;
        // Ten units are still returnable on the purchase, but only 3 are in stock, so 4 are
        // refused.
        EXPECT_FALSE(giveBack(original, {buyLine("tea", "tea-u", 4, 100)}));
        EXPECT_TRUE(console.contains("Insufficient stock for tea")) << console.lines().join("\n").toStdString();
        EXPECT_FALSE(giveBackAll(original));
    }
    EXPECT_EQ(count("purchases"), before);
    EXPECT_DOUBLE_EQ(itemQty("tea"), 3);
    // A refused return must not use up a document number: the stored counter still equals the one
    // in memory.
    EXPECT_EQ(qstr(db().queryValue("SELECT currentBuy FROM device")), service->device->currentBuy);
    // Taking exactly what is in stock is allowed, which puts the limit at zero and not above it.
    EXPECT_TRUE(giveBack(original, {buyLine("tea", "tea-u", 3, 100)}));
    EXPECT_DOUBLE_EQ(itemQty("tea"), 0);

    // Whoever may sell below zero may send back below zero too.
    service->user->roles << QStringLiteral("sellIntoMinus");
    // Seven units are still returnable after the 3 sent back, so with the role only the stock goes
    // below zero, from 0 to -2.
    EXPECT_TRUE(giveBack(original, {buyLine("tea", "tea-u", 2, 100)}));
    EXPECT_DOUBLE_EQ(itemQty("tea"), -2);
}

TEST_F(PurchaseReturn, NinetyDaysAndSomeHoursIsStillInTheWindow) {
    // The age is 90 days and 3 hours. The part day must not count, or this purchase would already
    // be outside the limit.
    const Buy original = bought("Cash", DateTime::now().addDays(-90).addMicros(-3LL * 3600 * 1000000));
    EXPECT_TRUE(giveBack(original, {buyLine("tea", "tea-u", 1, 100)}));
}

TEST_F(PurchaseReturn, ReturnsAddUpAndAFullReturnTakesOnlyWhatRemains) {
    const Buy original = bought();
    ASSERT_TRUE(giveBack(original, {buyLine("tea", "tea-u", 3, 100)}));
    // The quantities are keyed by unit id and add up over all returns of the purchase.
    EXPECT_DOUBLE_EQ(purchases().getReturnedQuantities(*original.id).value("tea-u"), 3);
    ASSERT_TRUE(giveBack(original, {buyLine("tea", "tea-u", 2, 100)}));
    EXPECT_DOUBLE_EQ(purchases().getReturnedQuantities(*original.id).value("tea-u"), 5);

    const auto rest = giveBackAll(original);
    ASSERT_TRUE(rest);
    ASSERT_EQ(rest->items.size(), 1u);
    // 10 bought less 3 and 2 returned leaves 5, half the purchase, so the total is half of 1035.
    EXPECT_DOUBLE_EQ(rest->items[0].qty, 5);
    EXPECT_DOUBLE_EQ(rest->total, -517.5);
    EXPECT_DOUBLE_EQ(itemQty("tea"), 0);
    // Counts the three returns; the purchase itself is not among them.
    EXPECT_EQ(purchases().getTransactionsByOriginalPurchase(*original.id).size(), 3u);

    ConsoleCapture console;
    EXPECT_FALSE(giveBackAll(original));
    EXPECT_TRUE(console.contains("Nothing is left to return on this purchase"));
    EXPECT_DOUBLE_EQ(itemQty("tea"), 0);
}

TEST_F(PurchaseReturn, AnUntouchedFullReturnNegatesThePurchaseWithNewLineIds) {
    const Buy original = bought();
    const auto ret = giveBackAll(original);
    ASSERT_TRUE(ret);
    EXPECT_DOUBLE_EQ(ret->total, -1035);
    EXPECT_DOUBLE_EQ(ret->tax, -135);
    EXPECT_DOUBLE_EQ(ret->discount, -100);
    ASSERT_EQ(ret->items.size(), 1u);
    // The returned line is a record of its own, so it must not reuse the id of the purchase line
    // it came from.
    EXPECT_NE(ret->items[0].id, original.items[0].id);
    EXPECT_DOUBLE_EQ(ret->items[0].qty, 10);
    EXPECT_EQ(postedFor(*ret->id), (QStringList{"Dr 12101 1035", "Cr 124 900", "Cr 129 135 VAT reversal"}));
    // The return mirrors the purchase entry exactly, so inventory, VAT and cash all come back to
    // zero.
    EXPECT_DOUBLE_EQ(storedBalance("124"), 0);
    EXPECT_DOUBLE_EQ(storedBalance("129"), 0);
    EXPECT_DOUBLE_EQ(storedBalance("12101"), 0);
}

TEST_F(PurchaseReturn, WhatIsLeftKeepsTheValueThatInventoryKeeps) {
    // 10 at 100 less a discount of 100: 900 in inventory, 90 a unit.
    const Buy original = bought();
    ASSERT_NEAR(unitCost("tea-u"), 90, 1e-9);
    // Two more at 60 bring the stock to 12 worth 1020 (85 a unit).
    const auto more = purchases().createPurchase(purchase({buyLine("tea", "tea-u", 2, 60)}, 120));
    ASSERT_TRUE(more);
    ASSERT_NEAR(unitCost("tea-u"), 85, 1e-9);
    // Returning 2 takes 180 out of inventory (90 each): 840 left for 10.
    const auto ret = giveBack(original, {buyLine("tea", "tea-u", 2, 100)});
    ASSERT_TRUE(ret);
    EXPECT_EQ(postedFor(*ret->id), (QStringList{"Dr 12101 207", "Cr 124 180", "Cr 129 27 VAT reversal"}));
    EXPECT_NEAR(unitCost("tea-u"), 84, 1e-9);
    // The rule behind this test: the balance of 124 equals the quantity on hand times the unit
    // cost, here 10 at 84.
    EXPECT_NEAR(storedBalance("124"), itemQty("tea") * unitCost("tea-u"), 1e-6);
    // The other 8 go at 90 each (720): the 2 left are worth 120.
    ASSERT_TRUE(giveBackAll(original));
    EXPECT_NEAR(unitCost("tea-u"), 60, 1e-9);
    // Nothing left: the cost stays as it was.
    ASSERT_TRUE(giveBackAll(*more));
    EXPECT_DOUBLE_EQ(itemQty("tea"), 0);
    EXPECT_NEAR(unitCost("tea-u"), 60, 1e-9);
    EXPECT_NEAR(storedBalance("124"), 0, 1e-6);
}

TEST_F(PurchaseReturn, GoodsSentBackBeyondTheStockValueLeaveNoNegativeCost) {
    const auto cheap = purchases().createPurchase(purchase({buyLine("tea", "tea-u", 10, 10)}, 100));
    const auto dear = purchases().createPurchase(purchase({buyLine("tea", "tea-u", 10, 30)}, 300));
    ASSERT_TRUE(cheap && dear);
    // The 20 units are worth 400, or 20 each. Selling 9 takes 180 out and leaves the 220 used
    // below.
    ASSERT_TRUE(create(cashSale({line("tea", "tea-u", 9, 50)}, 450)));
    // 11 left worth 220; the second purchase takes 300 out: the one left costs nothing and the
    // 80 beyond the stock's value lowers the cost of goods sold.
    const auto ret = giveBackAll(*dear);
    ASSERT_TRUE(ret);
    EXPECT_DOUBLE_EQ(itemQty("tea"), 1);
    EXPECT_DOUBLE_EQ(unitCost("tea-u"), 0);
    // The supplier refunds the full 300, but inventory can give up only the 220 it holds; account
    // 545 takes the other 80 so that the entry balances.
    EXPECT_EQ(postedFor(*ret->id), (QStringList{"Dr 12101 300", "Cr 124 220", "Cr 545 80"}));
    EXPECT_NEAR(storedBalance("124"), 0, 1e-9);
    // The last unit has a cost of zero, so selling it must leave inventory at zero.
    ASSERT_TRUE(create(cashSale({line("tea", "tea-u", 1, 50)}, 50)));
    EXPECT_NEAR(storedBalance("124"), 0, 1e-9);
}

TEST_F(PurchaseReturn, RandomPurchasesAndReturnsKeepCostAndInventoryTrue) {
    addItem("rice", "Rice", 0, {{"rice-u", 1}});
    const QString items[] = {QStringLiteral("tea"), QStringLiteral("rice")};
    // A fixed seed repeats the same steps on each run with the same standard library, so a failing
    // step number can be replayed.
    std::mt19937 rng(20261219);
    auto uniform = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<Buy> bought;
    for (int step = 0; step < 80; ++step) {
        const QString& item = items[uniform(0, 1)];
        const QString unit = item + QStringLiteral("-u");
        // 0 buys, 1 sells, 2 returns everything left and 3 returns one unit. The run has to buy
        // while there is nothing to return.
        const int kind = bought.empty() ? 0 : uniform(0, 3);
        if (kind == 0) {
            // Prices run from 1.00 to 90.00 in whole cents, so averaged costs soon have long
            // fractions.
            const double qty = uniform(1, 20), price = uniform(100, 9000) / 100.0;
            if (auto b = purchases().createPurchase(purchase({buyLine(item, unit, qty, price)}, money::roundTo(qty * price))))
                bought.push_back(*b);
        } else if (kind == 1) {
            const double held = itemQty(item);
            // A sale is capped at the stock on hand, so sales never push it below zero, where cost
            // times quantity would mean little.
            const double qty = std::min(held, double(uniform(1, 8)));
            if (held >= 1) create(cashSale({line(item, unit, qty, 99)}, qty * 99));
        } else {
            // Many of these returns are refused, for instance when the goods are sold or already
            // sent back. Their results are ignored on purpose, since a refusal must keep the
            // balance true as well.
            ConsoleCapture quiet;
            const Buy& original = bought[size_t(uniform(0, int(bought.size()) - 1))];
            if (kind == 2) giveBackAll(original);
            else giveBack(original, {buyLine(original.items[0].item, original.items[0].unit, 1, original.items[0].price)});
        }
        double atCost = 0;
        for (const QString& i : items) {
            const double cost = unitCost(i + QStringLiteral("-u"));
            EXPECT_GE(cost, 0) << "step " << step << " " << i.toStdString();
            // Both items are added up because they share account 124. The allowance below grows by
            // one cent a step, from 0.01 at the first to 0.80 at the last.
            atCost += itemQty(i) * cost;
        }
        // The ledger keeps cents; the stock's value does not.
        EXPECT_NEAR(storedBalance("124"), atCost, 0.01 * (step + 1)) << "step " << step;
        // Stops at the first bad step, since the steps after it would mostly repeat the same
        // difference.
        if (HasFailure()) return;
    }
}

TEST_F(PurchaseReturn, BoxesCountInPrimaryUnitsAgainstWhatIsLeft) {
    Buy mixed = purchase({buyLine("tea", "tea-box", 1, 120), buyLine("tea", "tea-u", 6, 10)}, 180);
    const auto original = purchases().createPurchase(mixed);
    ASSERT_TRUE(original);
    ASSERT_TRUE(giveBack(*original, {buyLine("tea", "tea-u", 6, 10)}));
    // 12 + 6 bought, 6 returned: one box (12) is still returnable, a box and one more piece is not.
    ConsoleCapture console;
    // Each line fits the line it was bought on, but together they make 12 + 1 = 13 primary units
    // against 12 left. The refusal must take nothing, or the box in the next return would no
    // longer fit.
    EXPECT_FALSE(giveBack(*original, {buyLine("tea", "tea-box", 1, 120), buyLine("tea", "tea-u", 1, 10)}));
    EXPECT_TRUE(giveBack(*original, {buyLine("tea", "tea-box", 1, 120)}));
    EXPECT_DOUBLE_EQ(itemQty("tea"), 0);
}

}  // namespace
}  // namespace korvi::test
