/*
 * Follows a purchase from the document to its traces: header and lines, stock and its movements,
 * the primary unit's average cost, the ledger entry, the invoice number and the sync queue. Apart
 * from the average itself and the cloud copies, the tests stock an item, send a document through
 * createPurchase and compare what it left behind. A refusal comes back empty, while a database
 * error is thrown; in both cases nothing may stay stored and the number must still be free. The
 * last two tests cover the finders and the copies that arrive from the cloud.
 */
#include "tests/purchases/purchase_fixture.h"
#include "tests/support/interface_language.h"

namespace korvi::test {
namespace {

class PurchaseCreate : public PurchaseFixture {};

// The mixed case is (30 × 4 + 120 × 5) / 150 = 4.8. With stock at or below zero the received cost
// is taken as it is: for -5 at 9 the plain formula would give (-45 + 30) / 5 = -3.
TEST(WeightedAverageCost, ByStockOnHand) {
    struct Case {
        const char* label;
        double stock, cost, received, unitCost, expected;
    } cases[] = {
        {"mixed", 30, 4, 120, 5, 4.8},
        {"no stock", 0, 7, 10, 3, 3},
        {"negative stock", -5, 9, 10, 3, 3},
        {"big negative stock", -50, 9, 10, 3, 3},
        {"same cost", 10, 2, 10, 2, 2},
    };
    for (const Case& c : cases) {
        const double got = weightedAverageCost(c.stock, c.cost, c.received, c.unitCost);
        EXPECT_TRUE(std::isfinite(got)) << c.label;
        EXPECT_NEAR(got, c.expected, 1e-9) << c.label;
    }
}

// Ten boxes of twelve are 120 pieces at 60 / 12 = 5, on top of 30 at 4: (120 + 600) / 150 = 4.8.
TEST_F(PurchaseCreate, BoxOfTwelveRaisesStockAndAveragesThePrimaryCost) {
    addItem("tea", "Tea", 30, {{"tea-u", 1, "", 4}, {"tea-box", 12, "", 50}});
    const auto stored = purchases().createPurchase(purchase({buyLine("tea", "tea-box", 10, 60)}, 600));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->invoiceNo, "000000001");
    EXPECT_DOUBLE_EQ(itemQty("tea"), 150);
    EXPECT_NEAR(unitCost("tea-u"), 4.8, 1e-9);
    EXPECT_DOUBLE_EQ(unitCost("tea-box"), 50) << "only the primary unit's cost changes";
    const Json m = *db().queryOne("SELECT * FROM stock_movements WHERE itemUnit = 'tea'");
    EXPECT_EQ(qstr(m["type"]), "IN");
    // The movement mixes two measures: the quantity is in primary units, the price is per box as
    // entered on the line.
    EXPECT_DOUBLE_EQ(m["quantity"].get<double>(), 120);
    EXPECT_DOUBLE_EQ(m["priceAtTransaction"].get<double>(), 60);
    EXPECT_EQ(qstr(m["reference"]), "Purchase 000000001");
    EXPECT_EQ(qstr(m["notes"]), "Purchase from Al Noor Trading");
    ASSERT_EQ(stored->items.size(), 1u);
    EXPECT_EQ(stored->items[0].invoiceId, *stored->id);
}

TEST_F(PurchaseCreate, TheInvoiceDiscountLowersTheCostOfEveryLineByItsNetTotal) {
    // 10 × 10 with a discount of 10 brings 90 into inventory, and 10 units at 9 each.
    addItem("soap", "Soap", 0, {{"soap-u", 1, "", 10}});
    Buy first = purchase({buyLine("soap", "soap-u", 10, 10)}, 90);
    first.discount = 10;
    const auto stored = purchases().createPurchase(first);
    ASSERT_TRUE(stored);
    EXPECT_EQ(postedFor(*stored->id), (QStringList{"Dr 124 90", "Cr 12101 90 Cash"}));
    EXPECT_NEAR(unitCost("soap-u"), 9, 1e-9);

    // Two items share a discount of 30 on 300 by their net totals (100 and 200), VAT after it.
    addItem("oil", "Oil", 10, {{"oil-u", 1, "", 4}});
    // VAT of 1.35 a unit is 15 % of the discounted price of 9; 30 units give 40.5, and 270 + 40.5
    // is 310.5.
    Buy second = purchase({buyLine("soap", "soap-u", 10, 10, 1.35), buyLine("oil", "oil-u", 20, 10, 1.35)}, 310.5, 40.5);
    second.discount = 30;
    ASSERT_TRUE(purchases().createPurchase(second));
    EXPECT_NEAR(unitCost("soap-u"), 9, 1e-9);
    EXPECT_NEAR(unitCost("oil-u"), (10 * 4 + 180) / 30.0, 1e-9);
    // The oil held before (10 at 4) came without an entry.
    const double received = itemQty("soap") * unitCost("soap-u") + itemQty("oil") * unitCost("oil-u") - 10 * 4;
    // 20 × 9 + 30 × 7.333 less the 40 held before is 360, the sum of the 90 and 270 that the two
    // purchases brought in.
    EXPECT_NEAR(storedBalance("124"), received, 1e-6) << "inventory holds what the stock received";
}

TEST_F(PurchaseCreate, NegativeStockTakesTheReceivedCostAndLinesChainOnTheSameItem) {
    addItem("milk", "Milk", -5, {{"milk-u", 1, "", 9}});
    // The second line must read the stock and cost the first one wrote; from the opening -5 it
    // would take 6 as the cost instead of 4.5.
    ASSERT_TRUE(purchases().createPurchase(purchase({buyLine("milk", "milk-u", 10, 3), buyLine("milk", "milk-u", 5, 6)}, 60)));
    // First line: no usable stock, so 3; second line sees 5 at 3 and adds 5 at 6.
    EXPECT_NEAR(unitCost("milk-u"), 4.5, 1e-9);
    EXPECT_DOUBLE_EQ(itemQty("milk"), 10);
}

// Goods received onto stock sold below zero: 124 moves by exactly the change of stock × cost, the
// part the goods do not carry going to 546.
TEST_F(PurchaseCreate, ANewCostOnStockBelowZeroPostsItsDifference) {
    struct Case {
        const char* item;
        double qty, cost, bought, price;
        double adjustment;  // the move of 546, a debtor account
    };
    // Below: -3 at 10 becomes -2 at 14, so the stock value moves from -30 to -28, by 2; 14 was
    // paid and 12 goes to 546. Through: -20 becomes 5 × 12 = 60, a move of 80 against 120 paid,
    // leaving 40. Above zero the average of 6.8 absorbs everything: 68 - 20 = 48, just what was
    // paid.
    const Case cases[] = {
        {"below", -3, 10, 1, 14, 12},
        {"through", -5, 4, 10, 12, 40},
        {"above", 4, 5, 6, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QString unit = QString::fromLatin1(c.item) + "-u";
        addItem(c.item, c.item, c.qty, {{unit, 1, "", c.cost}});
        const double before = storedBalance("124"), adjustmentBefore = storedBalance("546");
        ASSERT_TRUE(purchases().createPurchase(purchase({buyLine(c.item, unit, c.bought, c.price)}, c.bought * c.price)));
        const double held = itemQty(c.item) * unitCost(unit) - c.qty * c.cost;
        EXPECT_NEAR(storedBalance("124") - before, held, 0.005) << "124 follows stock × cost";
        EXPECT_NEAR(storedBalance("546") - adjustmentBefore, c.adjustment, 0.005);
    }
}

// The line is not refused: its factor falls back to 1, so 4 units at 2 reach the empty stock and
// set the primary cost to 2.
TEST_F(PurchaseCreate, UnknownUnitCountsAsOnePrimaryUnit) {
    addItem("salt", "Salt", 0, {{"salt-u", 1, "", 0}});
    ASSERT_TRUE(purchases().createPurchase(purchase({buyLine("salt", "no-such-unit", 4, 2)}, 8)));
    EXPECT_DOUBLE_EQ(itemQty("salt"), 4);
    EXPECT_DOUBLE_EQ(unitCost("salt-u"), 2);
}

TEST_F(PurchaseCreate, PostingByPaymentKind) {
    addEPaymentAccount();
    addItem("tea", "Tea", 0);
    Account supplier = accountFromSeed({"21101", "Gulf Foods", "creditor", "budget", false, false, "211"});
    const auto storedSupplier = service->accountHelper->createAccount(supplier);
    ASSERT_TRUE(storedSupplier);
    service->applicationStarted();

    // One unit priced at the total less the VAT, so the line's net is what inventory should
    // receive. The paid parts default to 0: the Cash and E-Payment cases leave them so and still
    // credit the whole total, whereas Dual posts each part, and a part of 0 gets no line.
    auto make = [&](const QString& type, double total, double tax, double cash = 0, double ePayment = 0) {
        Buy b = purchase({buyLine("tea", "tea-u", 1, total - tax)}, total, tax, type);
        b.cash = cash;
        b.ePayment = ePayment;
        return b;
    };
    // This one needs the id of a supplier account in the chart: the credit goes to that account,
    // 21101, instead of cash.
    Buy cached = make("Delayed", 115, 15);
    cached.supplier = *storedSupplier->id;
    cached.supplierName = "Gulf Foods";
    struct Case {
        const char* label;
        Buy doc;
        // Side, account, amount and note of each line; comparing lists also fixes their order,
        // debits first. In the case of 0.005 the VAT leaves no line and inventory takes the whole
        // 100.
        QStringList expected;
    } cases[] = {
        {"cash with VAT", make("Cash", 115, 15), {"Dr 124 100", "Dr 129 15 VAT", "Cr 12101 115 Cash"}},
        {"half a cent of VAT", make("Cash", 100, 0.005), {"Dr 124 100", "Cr 12101 100 Cash"}},
        {"e-payment", make("E-Payment", 46, 6), {"Dr 124 40", "Dr 129 6 VAT", "Cr 12102 46 E-Payment"}},
        {"dual, cash only", make("Dual", 50, 0, 50, 0), {"Dr 124 50", "Cr 12101 50 Cash portion"}},
        {"dual split", make("Dual", 115, 15, 15, 100),
         {"Dr 124 100", "Dr 129 15 VAT", "Cr 12101 15 Cash portion", "Cr 12102 100 E-Payment portion"}},
        {"delayed, supplier cached", cached, {"Dr 124 100", "Dr 129 15 VAT", "Cr 21101 115 Delayed"}},
        // Fractions of a cent: the line's own cents and the VAT on the cent make the total.
        {"cents", make("Cash", 10.006, 1.3049), {"Dr 124 8.7", "Dr 129 1.3 VAT", "Cr 12101 10 Cash"}},
    };
    for (const Case& c : cases) {
        const auto stored = purchases().createPurchase(c.doc);
        ASSERT_TRUE(stored) << c.label;
        EXPECT_EQ(postedFor(*stored->id), c.expected) << c.label;
    }
    const Json header = *db().queryOne("SELECT * FROM journal_entries WHERE sourceType = 'Buy' LIMIT 1");
    EXPECT_EQ(qstr(header["type"]), "purchase");
    EXPECT_EQ(qstr(header["note"]), "Purchase 000000001");
    EXPECT_TRUE(alerts->shown.empty());

    // Under the Arabic interface the entry's note, which the account statement shows, is Arabic.
    const test::InterfaceLanguage arabic(QStringLiteral("ar"));
    const auto stored = purchases().createPurchase(make("Cash", 115, 15));
    ASSERT_TRUE(stored);
    const Json arabicHeader = *db().queryOne("SELECT note FROM journal_entries WHERE sourceId = ?", Json::array({stored->id->toStdString()}));
    EXPECT_EQ(qstr(arabicHeader["note"]), QStringLiteral("مشتريات ") + stored->invoiceNo);

    // A supplier the chart does not hold takes no line: the ledger refuses the entry, and the
    // purchase with it.
    const qint64 purchasesBefore = db().queryValue("SELECT COUNT(*) FROM purchases").get<qint64>();
    EXPECT_FALSE(purchases().createPurchase(make("Delayed", 115, 15))) << "delayed, supplier not in the chart";
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM purchases").get<qint64>(), purchasesBefore);
    EXPECT_EQ(alerts->shown.size(), 1u) << "and says why";
}

TEST_F(PurchaseCreate, APurchaseIsStoredInTheCentsOfItsLines) {
    addItem("tea", "Tea", 0);
    // Fourteen rows as the purchase screen adds them up: every figure unrounded.
    std::vector<BuyItem> lines;
    double net = 0, vat = 0;
    for (int i = 0; i < 14; ++i) {
        // The row counts as 3.33, so fourteen make 46.62; the unrounded sum of 46.67 would put the
        // document five cents above its rows.
        lines.push_back(buyLine("tea", "tea-u", 1, 10.0 / 3, 0.5));
        net += 10.0 / 3;
        vat += 0.5;
    }
    const auto stored = purchases().createPurchase(purchase(lines, net + vat, vat));
    ASSERT_TRUE(stored);
    // Each row 3.33 + 0.50: the rows, the document and its entry agree to the cent.
    EXPECT_DOUBLE_EQ(stored->total, 53.62);
    EXPECT_DOUBLE_EQ(stored->tax, 7);
    EXPECT_DOUBLE_EQ(stored->cash, 53.62);
    EXPECT_EQ(postedFor(*stored->id), (QStringList{"Dr 124 46.62", "Dr 129 7 VAT", "Cr 12101 53.62 Cash"}));
    const Json sheet = *db().queryOne("SELECT SUM(total) AS total, SUM(tax) AS tax FROM purchases");
    EXPECT_DOUBLE_EQ(sheet["total"].get<double>(), 53.62);
}

// A total on the cent that was the lines' sum rounded apart from their VAT follows the VAT when
// that is reset to the lines' cents: inventory gets the lines' net.
TEST_F(PurchaseCreate, ATotalOnTheCentFollowsTheVatResetToTheLines) {
    addItem("rice", "Rice", 0);
    const auto stored = purchases().createPurchase(
        purchase({buyLine("rice", "rice-u", 1, 2483.3, 372.4999), buyLine("rice", "rice-u", 1, 2483.3, 372.4999)}, 5711.59, 744.9998));
    ASSERT_TRUE(stored);
    // Each line's VAT of 372.4999 is 372.50 in cents, together 745. Kept at 5711.59, the total
    // would leave 4966.59 for inventory, a cent short of the lines' 4966.60.
    EXPECT_DOUBLE_EQ(stored->tax, 745);
    EXPECT_DOUBLE_EQ(stored->total, 5711.6);
    EXPECT_EQ(postedFor(*stored->id), (QStringList{"Dr 124 4966.6", "Dr 129 745 VAT", "Cr 12101 5711.6 Cash"}));
}

TEST_F(PurchaseCreate, RefusedPurchasesStoreNothingAndTakeNoNumber) {
    addItem("tea", "Tea", 3);
    Buy noLines = purchase({}, 10);
    // Breaks three rules together, to show that the messages are collected and joined rather than
    // stopping at the first.
    Buy negative = purchase({buyLine("tea", "tea-u", 0, -1)}, -5);
    Buy dualOff = purchase({buyLine("tea", "tea-u", 1, 10)}, 10, 0, "Dual");
    dualOff.cash = 4;
    dualOff.ePayment = 0;
    // This test does not add the e-payment account, so a document with nothing else wrong is
    // refused for want of 12102.
    Buy ePayment = purchase({buyLine("tea", "tea-u", 1, 10)}, 10, 0, "E-Payment");
    struct Case {
        const char* label;
        Buy doc;
        const char* console;
    } cases[] = {
        {"no lines", noLines, "Purchase must have at least one item"},
        {"every rule at once", negative,
         "Purchase total cannot be negative, Item quantity must be greater than zero, Item price cannot be negative"},
        {"dual parts off the total", dualOff, "Cash and e-payment must add up to the purchase total"},
        {"e-payment without its account", ePayment, "missing account 12102"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so that a message from an earlier case cannot satisfy a later
        // one.
        ConsoleCapture console;
        EXPECT_FALSE(purchases().createPurchase(c.doc)) << c.label;
        EXPECT_TRUE(console.contains(QString::fromUtf8(c.console))) << c.label;
    }
    EXPECT_EQ(count("purchases"), 0);
    EXPECT_EQ(count("purchases_items"), 0);
    EXPECT_EQ(count("stock_movements"), 0);
    EXPECT_DOUBLE_EQ(itemQty("tea"), 3);
    // The counter still reads zero: a refused purchase must not leave a gap in the invoice
    // numbers.
    EXPECT_EQ(qstr(db().queryValue("SELECT currentBuy FROM device")), "000000000");
    // Looks at the last alert, so the case without the account has to stay last in the table.
    ASSERT_FALSE(alerts->shown.empty());
    EXPECT_TRUE(alerts->shown.back().message.contains("12102"));
}

TEST_F(PurchaseCreate, AFailureMidWayLeavesNothingAndGivesTheNumberBack) {
    addItem("tea", "Tea", 3, {{"tea-u", 1, "", 2}});
    // Makes one of the purchase's own writes fail, so whatever it wrote before that has to be
    // rolled back.
    db().execute("CREATE TRIGGER refuse_movements BEFORE INSERT ON stock_movements BEGIN SELECT RAISE(ABORT, 'disk trouble'); END");
    EXPECT_THROW(purchases().createPurchase(purchase({buyLine("tea", "tea-u", 5, 4)}, 20)), SqliteError);
    for (const char* table : {"purchases", "purchases_items", "journal_entries", "sync_queue"}) {
        EXPECT_EQ(db().queryValue(std::string("SELECT COUNT(*) FROM ") + table + (std::string(table) == "sync_queue" ? " WHERE tableName IN ('purchases','journal_entries')" : "")).get<qint64>(), 0) << table;
    }
    EXPECT_DOUBLE_EQ(itemQty("tea"), 3);
    EXPECT_DOUBLE_EQ(unitCost("tea-u"), 2);
    EXPECT_DOUBLE_EQ(storedBalance("124"), 0);
    EXPECT_EQ(qstr(db().queryValue("SELECT currentBuy FROM device")), "000000000");
    // The number also lives in the device object in memory, which a database rollback does not
    // restore by itself.
    EXPECT_EQ(service->device->currentBuy, "000000000");

    db().execute("DROP TRIGGER refuse_movements");
    const auto stored = purchases().createPurchase(purchase({buyLine("tea", "tea-u", 5, 4)}, 20));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->invoiceNo, "000000001");
}

TEST_F(PurchaseCreate, OneQueueRowEvenWhenTheSenderTakesItRightAfterTheCommit) {
    addItem("tea", "Tea", 3, {{"tea-u", 1, "", 2}});
    // The sender picks the committed row up before the screens hear of the purchase.
    auto& listener = service->databaseListener();
    auto next = listener.onPurchaseCreated;
    // Wraps the callback already set: it marks the purchase's queue rows as in flight, then passes
    // the purchase on. next is a copy because the member it came from is overwritten here.
    listener.onPurchaseCreated = [this, next](const Buy& stored) {
        const auto rows = db().query("SELECT id FROM sync_queue WHERE tableName = 'purchases'");
        for (const Json& row : rows) service->syncService().markInFlight(row["id"].get<qint64>());
        if (next) next(stored);
    };
    const auto stored = purchases().createPurchase(purchase({buyLine("tea", "tea-u", 5, 4)}, 20));
    ASSERT_TRUE(stored);
    // Rows are counted whatever their state, so one queued again beside the row in flight would
    // make two.
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sync_queue WHERE tableName = 'purchases' AND recordId = ?",
                              Json::array({stored->id->toStdString()}))
                  .get<qint64>(),
              1);
}

TEST_F(PurchaseCreate, TheSameIdTwiceStoresOnePurchaseAndTheQueueHoldsEverything) {
    addItem("tea", "Tea", 0);
    clearQueue();
    Buy doc = purchase({buyLine("tea", "tea-u", 2, 5)}, 10);
    doc.id = "buy-fixed";
    const auto first = purchases().createPurchase(doc);
    // The second call hands back the purchase already stored under this id: same number, and a
    // stock of 2 rather than 4.
    const auto again = purchases().createPurchase(doc);
    ASSERT_TRUE(first && again);
    EXPECT_EQ(again->invoiceNo, first->invoiceNo);
    EXPECT_EQ(count("purchases"), 1);
    EXPECT_DOUBLE_EQ(itemQty("tea"), 2);
    const QStringList q = queued();
    EXPECT_TRUE(q.contains("purchases/buy-fixed/CREATE"));
    const QString entryId = qstr(db().queryValue("SELECT id FROM journal_entries"));
    EXPECT_TRUE(q.contains("journal_entries/" + entryId + "/CREATE"));
    const QString movementId = qstr(db().queryValue("SELECT id FROM stock_movements"));
    EXPECT_TRUE(q.contains("stock_movements/" + movementId + "/CREATE"));
}

TEST_F(PurchaseCreate, FindersJoinEveryConditionAndTakeOnlyKnownOrders) {
    addItem("tea", "Tea", 0);
    for (double total : {10.0, 30.0, 20.0}) ASSERT_TRUE(purchases().createPurchase(purchase({buyLine("tea", "tea-u", 1, total)}, total)));
    Json filter = Json::object();
    // Each key is a condition with placeholders, and its value is the array bound to them. Both
    // conditions hold for 20 and 30, but not for 10.
    filter["total > ?"] = Json::array({15});
    filter["type = ?"] = Json::array({"Cash"});
    EXPECT_EQ(purchases().countPurchases(filter), 2);
    const auto byTotal = purchases().findPurchases(filter, {std::nullopt, std::nullopt, QStringLiteral("total ASC")});
    ASSERT_EQ(byTotal.size(), 2u);
    EXPECT_DOUBLE_EQ(byTotal[0].total, 20);
    EXPECT_EQ(byTotal[0].items.size(), 1u);
    ConsoleCapture console;
    // An order outside the known ones is dropped with a console message, and the search still
    // returns all three rows.
    const auto injected = purchases().findPurchases(Json::object(), {std::nullopt, std::nullopt, QStringLiteral("total; DROP TABLE purchases")});
    EXPECT_EQ(injected.size(), 3u);
    EXPECT_TRUE(console.contains("unknown order ignored"));
}

TEST_F(PurchaseCreate, CloudCopiesAreAppliedWithoutTouchingStockOrLines) {
    addItem("tea", "Tea", 0);
    // Status and number decide whether a copy is taken: one still pending, or done but with a
    // blank number, is ignored.
    auto cloud = [](const char* invoiceNo, const char* status, double total) {
        Json line = {{"_id", "line-1"}, {"item", "tea"}, {"name", "Tea"}, {"unit", "tea-u"}, {"unitName", "u"}, {"qty", 2}, {"price", 5}, {"tax", 0}};
        Json m = {{"_id", "cloud-buy"}, {"invoiceNo", invoiceNo}, {"serialStatus", status}, {"supplier", "s"}, {"supplierName", "S"},
                  {"user", "u"}, {"userName", "U"}, {"type", "Cash"}, {"cash", total}, {"ePayment", 0}, {"tax", 0}, {"discount", 0},
                  {"total", total}, {"createdAt", "2026-12-01T10:00:00.000Z"}, {"items", Json::array({line})}};
        return m;
    };
    purchases().applyServerUpsert(cloud("000000007", "pending", 10));
    purchases().applyServerUpsert(cloud("  ", "done", 10));
    EXPECT_EQ(count("purchases"), 0);
    purchases().applyServerUpsert(cloud("000000007", "done", 10));
    EXPECT_EQ(count("purchases"), 1);
    EXPECT_EQ(count("purchases_items"), 1);
    // The same id again updates the header only: the empty list of items does not remove the line
    // stored before.
    Json changed = cloud("000000008", "done", 12);
    changed["items"] = Json::array();
    purchases().applyServerUpsert(changed);
    const auto stored = purchases().findPurchase("cloud-buy");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->invoiceNo, "000000008");
    EXPECT_DOUBLE_EQ(stored->total, 12);
    EXPECT_EQ(stored->items.size(), 1u) << "local lines stay";
    EXPECT_EQ(stored->syncStatus, 1);
    EXPECT_DOUBLE_EQ(itemQty("tea"), 0);
    purchases().applyServerDelete("cloud-buy");
    EXPECT_EQ(count("purchases"), 0);
    EXPECT_EQ(count("purchases_items"), 0);
}

}  // namespace
}  // namespace korvi::test
