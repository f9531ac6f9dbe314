/*
 * Runs sale creation against a real SQLite database and checks what it returns, stores and shows
 * to the user. Most tests prepare the shop with readyToSell(), add items, build a sale from line()
 * and cashSale() and pass it to create(), then compare alerts, stock, row counts and the invoice
 * counter. A refused sale comes back empty with its reasons in the alerts, while an error during
 * writing is thrown; either way the stored data must stay as it was. Alerts pile up within a test,
 * so they are cleared before a later step counts them. Production and reporting are replaced by
 * small recording classes plugged into the sales helper.
 */
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class SaleRoadCreate : public SaleRoadFixture {};

// Validation collects all faults instead of stopping at the first. The total of -3 gives one
// message, the two quantities of 0 give one each, and the price of -1 on the second line gives the
// fourth.
TEST_F(SaleRoadCreate, InvalidSaleShowsEveryMessageAndStoresNothing) {
    readyToSell();
    addItem("i1", "Tea", 10);
    Sell sale = cashSale({line("i1", "i1-u", 0, 5), line("i1", "i1-u", 0, -1)}, -3);
    sale.cash = 0;
    EXPECT_FALSE(create(sale));
    ASSERT_EQ(alerts->shown.size(), 4u);
    EXPECT_EQ(alerts->shown[0].message, "Negative sales amount");
    EXPECT_EQ(alerts->shown[1].message, "Invalid quantity for i1");
    EXPECT_EQ(alerts->shown[2].message, "Invalid quantity for i1");
    EXPECT_EQ(alerts->shown[3].message, "Invalid price for i1");
    EXPECT_EQ(alerts->shown[0].title, "Sales");
    EXPECT_EQ(count("sales"), 0);
    EXPECT_EQ(storedSellCounter(), "000000000");

    alerts->shown.clear();
    // Both prices are valid now, which leaves three messages: the amount and one per line. Equal
    // messages for the same item are not merged.
    Sell twoEmptyLines = cashSale({line("i1", "i1-u", 0, 5), line("i1", "i1-u", 0, 5)}, -1);
    twoEmptyLines.cash = 0;
    EXPECT_FALSE(create(twoEmptyLines));
    EXPECT_EQ(alerts->shown.size(), 3u);
    // The counter is held in memory as well as in the database, and a refusal must not move that
    // copy either.
    EXPECT_EQ(service->device->currentSell, "000000000");
}

TEST_F(SaleRoadCreate, CreditLimitCountsTheNewDebt) {
    struct Case {
        double limit, balance, total;
        bool accepted;
    } cases[] = {
        {0, 5000, 1500, true},    // no limit
        {1000, 0, 1500, false},
        {1000, 900, 400, false},  // would owe 1300
        {1000, 900, 100, true},   // owes exactly the limit
    };
    readyToSell();
    // Stock is practically endless here, so a refusal can only come from the credit limit.
    addItem("i1", "Tea", 1e9);
    for (const Case& c : cases) {
        Account customer = accountFromSeed({"125999", "Customer", "debtor", "budget", false, false, "125"});
        // Each case gets its own customer, numbered 1250 to 1253 from its position in the array,
        // so the debt of an accepted sale cannot count in the next case.
        customer.accountNo = QStringLiteral("125%1").arg(&c - cases);
        customer.creditLimit = c.limit;
        customer.balance = c.balance;
        const auto stored = service->accountHelper->createAccount(customer);
        Sell sale = cashSale({line("i1", "i1-u", 1, c.total)}, c.total);
        sale.type = QStringLiteral("Delayed");
        sale.cash = 0;
        sale.customer = stored->id;
        alerts->shown.clear();
        EXPECT_EQ(create(sale).has_value(), c.accepted) << c.limit << " " << c.balance << " " << c.total;
        if (!c.accepted) {
            ASSERT_EQ(alerts->shown.size(), 1u);
            EXPECT_EQ(alerts->shown[0].title, "Credit Limit Exceeded");
        }
    }
    // Without a customer there is no limit to compare with, so a delayed sale goes through.
    Sell noCustomer = cashSale({line("i1", "i1-u", 1, 10)}, 10);
    noCustomer.type = QStringLiteral("Delayed");
    EXPECT_TRUE(create(noCustomer));
}

TEST_F(SaleRoadCreate, StockCheckAddsUpTheLinesOfOneItem) {
    readyToSell();
    addItem("i1", "Tea", 10, {{"i1-u", 1}, {"i1-box", 6}});
    // 6 + 6 pieces fit alone but not together; the message is in the first line's unit.
    EXPECT_FALSE(create(cashSale({line("i1", "i1-u", 6, 1), line("i1", "i1-u", 6, 1)}, 12)));
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].message, "Insufficient stock for i1.\nAvailable: 10.00 i1-u\nRequired: 12.00 i1-u");
    alerts->shown.clear();
    // The check compares pieces, but the message speaks in the unit sold: 2 boxes need 12 pieces,
    // and the 10 in stock are shown as 10 / 6 = 1.67 boxes.
    EXPECT_FALSE(create(cashSale({line("i1", "i1-box", 2, 1)}, 2)));
    EXPECT_EQ(alerts->shown.at(0).message, "Insufficient stock for i1.\nAvailable: 1.67 i1-box\nRequired: 2.00 i1-box");
    EXPECT_EQ(itemQty("i1"), 10);
    EXPECT_EQ(count("sales"), 0);
}

TEST_F(SaleRoadCreate, SellIntoMinusGoesBelowZero) {
    // The added sellIntoMinus entry is what lets the sale past the stock check: 1 - 3 leaves -2,
    // with no alert.
    readyToSell({"sell", "sellIntoMinus"});
    addItem("i1", "Tea", 1);
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 3, 1)}, 3)));
    EXPECT_TRUE(alerts->shown.empty());
    EXPECT_EQ(itemQty("i1"), -2);
}

TEST_F(SaleRoadCreate, UnitFactorMovesPrimaryStockAndWritesOneMovement) {
    readyToSell();
    addItem("i1", "Eggs", 100, {{"i1-u", 1}, {"i1-dozen", 12}});
    // Two dozen at 24 each become 24 pieces at 24 / 12 = 2, so stock falls from 100 to 76. The
    // movement is kept in pieces; the unit sold appears only in its notes.
    Sell sale = cashSale({line("i1", "i1-dozen", 2, 24)}, 48);
    sale.customerName = QStringLiteral("Omar");
    const auto stored = create(sale);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->invoiceNo, "000000001");
    ASSERT_TRUE(stored->id);
    EXPECT_EQ(itemQty("i1"), 76);
    const auto moves = db().query("SELECT * FROM stock_movements");
    ASSERT_EQ(moves.size(), 1u);
    const StockMovement m = StockMovement::fromMap(moves.front());
    EXPECT_EQ(m.type, "OUT");
    EXPECT_EQ(m.quantity, 24);
    EXPECT_EQ(*m.priceAtTransaction, 2);
    EXPECT_EQ(*m.reference, "Sale 000000001");
    EXPECT_EQ(*m.notes, "Sale to Omar (i1-dozen)");
    EXPECT_EQ(m.user, "user-1");
}

TEST_F(SaleRoadCreate, LineOfAVanishedItemIsStoredWithoutStock) {
    readyToSell();
    addItem("i1", "Tea", 5);
    // No item "ghost" exists. Its line is still sold and stored, but there is no stock to move, so
    // only i1 gets a movement.
    const auto stored = create(cashSale({line("i1", "i1-u", 1, 0), line("ghost", "ghost-u", 1, 4)}, 4));
    ASSERT_TRUE(stored);
    EXPECT_EQ(count("sales_items"), 2);
    EXPECT_EQ(count("stock_movements"), 1);
    EXPECT_EQ(itemQty("i1"), 4);
}

TEST_F(SaleRoadCreate, AStoredSaleReadsBackItsLinesInTheOrderSold) {
    readyToSell();
    // The item sold first has the id that sorts last, so reading the lines back ordered by item id
    // would fail this test.
    addItem("zz", "Tea", 5);
    addItem("aa", "Milk", 5);
    const auto stored = create(cashSale({line("zz", "zz-u", 1, 3), line("aa", "aa-u", 1, 4)}, 7));
    ASSERT_TRUE(stored);
    const auto read = sales->findSale(*stored->id);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->items.size(), 2u);
    EXPECT_EQ(read->items[0].item, "zz");
    EXPECT_EQ(read->items[1].item, "aa");
}

TEST_F(SaleRoadCreate, StoredSaleIsReturnedAndQueuedAfterTheCommit) {
    readyToSell();
    addItem("i1", "Tea", 5);
    // Emptied first, so that the CREATE entry found below can only come from this sale.
    clearQueue();
    SellFee fee;
    fee.name = "Service";
    fee.amount = 1;
    Sell sale = cashSale({line("i1", "i1-u", 1, 10)}, 11);
    sale.fees = {fee};
    const auto stored = create(sale);
    ASSERT_TRUE(stored);
    // Reads the sale back from the database, because the returned object alone would not prove
    // that the line and the fee were stored.
    const auto read = sales->findSale(*stored->id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->invoiceNo, "000000001");
    EXPECT_EQ(read->items.size(), 1u);
    EXPECT_EQ(read->fees.size(), 1u);
    EXPECT_EQ(read->syncStatus, 0);
    EXPECT_TRUE(queued().contains("sales/" + *stored->id + "/CREATE"));
    EXPECT_EQ(storedSellCounter(), "000000001");
}

TEST_F(SaleRoadCreate, SameSaleIdTwiceStoresOneSaleAndTakesOneNumber) {
    readyToSell();
    addItem("i1", "Tea", 1);
    Sell sale = cashSale({line("i1", "i1-u", 1, 10)}, 10);
    // The id set by the caller is what makes a retry recognisable: the second create() returns the
    // sale already stored, with its number, and moves no stock.
    sale.id = QStringLiteral("sale-abc");
    const auto first = create(sale);
    const auto again = create(sale);  // the stock is gone now: the retry must not be refused
    ASSERT_TRUE(first && again);
    EXPECT_EQ(again->invoiceNo, first->invoiceNo);
    EXPECT_EQ(count("sales"), 1);
    EXPECT_EQ(itemQty("i1"), 0);
    EXPECT_EQ(storedSellCounter(), "000000001");
    EXPECT_TRUE(alerts->shown.empty());
}

TEST_F(SaleRoadCreate, FailureOnALaterLineLeavesNothingAndTakesNoNumber) {
    readyToSell();
    addItem("i1", "Tea", 5);
    addItem("i2", "Cup", 5);
    // The cash balance is compared with its value before the attempt, to show that no posting
    // survives the rollback.
    const double cashBefore = storedBalance("12101");
    SellItem clash = line("i2", "i2-u", 1, 3);
    clash.id = QStringLiteral("line-1");
    SellItem first = line("i1", "i1-u", 1, 2);
    first.id = QStringLiteral("line-1");  // the second insert clashes on the line id
    // The clash comes on the second line, when the first is already inserted, so the zero counts
    // below prove a rollback and not merely an early refusal.
    EXPECT_THROW(create(cashSale({first, clash}, 5)), SqliteError);
    EXPECT_EQ(count("sales"), 0);
    EXPECT_EQ(count("sales_items"), 0);
    EXPECT_EQ(count("stock_movements"), 0);
    EXPECT_EQ(count("journal_entries"), 0);
    EXPECT_EQ(itemQty("i1"), 5);
    EXPECT_EQ(storedSellCounter(), "000000000");
    EXPECT_EQ(service->device->currentSell, "000000000");
    EXPECT_EQ(storedBalance("12101"), cashBefore);
    EXPECT_TRUE(appLog().contains("[createSale.salesItemsInsert]"));
    // The log names the number the sale had reserved and the line that failed, although the
    // rollback gives that number back.
    EXPECT_TRUE(appLog().contains("(invoiceNo=000000001 itemId=i2)"));

    // The next sale takes the number the failed one did not keep.
    EXPECT_EQ(create(cashSale({line("i1", "i1-u", 1, 2)}, 2))->invoiceNo, "000000001");
}

TEST_F(SaleRoadCreate, WithoutDeviceTheNumberCannotBeReserved) {
    // Only the chart of accounts is seeded, so no device is set up to hold the invoice counter.
    // This ends in an alert and an empty result, not in an exception.
    seedChart();
    addItem("i1", "Tea", 5);
    EXPECT_FALSE(create(cashSale({line("i1", "i1-u", 1, 2)}, 2)));
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].message, "Failed to reserve invoice number: Device not initialized");
    EXPECT_EQ(count("sales"), 0);
}

// Production at the moment of sale: its lines leave the product's stock alone and cost through
// the hooks; the materials are consumed inside the sale's transaction.
class RecordingProduction final : public SaleProductionHooks {
public:
    bool isAutoModeProductionLine(const SellItem& line) override { return line.item == "made"; }
    // An empty list means the materials suffice; any text in it refuses the sale and is shown as
    // the alert.
    QStringList checkMaterialAvailability(const std::vector<SellItem>&) override { return shortage; }
    void decrementMaterialsForSale(const std::vector<SellItem>& lines, const QString&) override {
        // Counts lines, not pieces, and does so before the throw. It is plain memory, so a
        // rollback of the sale does not take it back.
        consumed += int(lines.size());
        if (fail) throw std::runtime_error("materials failed");
    }
    double calculateProductionCost(const QString&) override { return 4; }
    QStringList shortage;
    int consumed = 0;
    bool fail = false;
};

TEST_F(SaleRoadCreate, ProductionSeamConsumesInsideTheSale) {
    readyToSell();
    // The product has no stock at all, yet it can be sold, because a production line skips the
    // stock check and writes no movement.
    addItem("made", "Burger", 0);
    auto hooks = std::make_shared<RecordingProduction>();
    sales->setProductionHooks(hooks);
    ASSERT_TRUE(create(cashSale({line("made", "made-u", 2, 10)}, 20)));
    EXPECT_EQ(itemQty("made"), 0);
    EXPECT_EQ(hooks->consumed, 1);
    EXPECT_EQ(count("stock_movements"), 0);
    // The cost comes from the hook: 2 pieces at 4 each put 8 on account 545.
    EXPECT_DOUBLE_EQ(storedBalance("545"), 8);

    // An exception from the hook passes through create() unchanged and undoes the sale, so the
    // count stays at the one sale made before.
    hooks->fail = true;
    EXPECT_THROW(create(cashSale({line("made", "made-u", 1, 10)}, 10)), std::runtime_error);
    EXPECT_EQ(count("sales"), 1);
    EXPECT_TRUE(appLog().contains("[createSale.productionDecrement] materials failed (invoiceNo=000000002)"));

    // The failure is switched off again, so the shortage alone must cause this refusal, and it
    // does so by alert rather than by exception.
    hooks->fail = false;
    hooks->shortage = {"No bread"};
    alerts->shown.clear();
    EXPECT_FALSE(create(cashSale({line("made", "made-u", 1, 10)}, 10)));
    EXPECT_EQ(alerts->shown.at(0).message, "No bread");
}

class CountingReporter final : public SaleReporter {
public:
    QCoro::Task<void> reportSale(Sell sale) override {
        reported << sale.invoiceNo;
        co_return;
    }
    QStringList reported;
};

TEST_F(SaleRoadCreate, ReportRunsAfterTheSaleIsReturned) {
    readyToSell();
    addItem("i1", "Tea", 5);
    auto reporter = std::make_shared<CountingReporter>();
    sales->setSaleReporter(reporter);
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 1, 2)}, 2)));
    // Reporting is left to the event loop, so nothing is reported when create() returns.
    // Processing events before this line would break the check.
    EXPECT_TRUE(reporter->reported.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(reporter->reported, QStringList({"000000001"}));
}

TEST_F(SaleRoadCreate, DeviceReporterDispatchesOnlyWithCredentials) {
    readyToSell();
    // The reporter is built before the device has its certificate and key, and the same object
    // dispatches once they are set, so it looks at them on each call and not at construction.
    DeviceSaleReporter reporter(*service);
    int dispatched = 0;
    reporter.setDispatch([&](Sell) -> QCoro::Task<void> {
        ++dispatched;
        co_return;
    });
    awaitBlocking(reporter.reportSale(Sell{}));
    EXPECT_EQ(dispatched, 0);
    service->device->zatcaCertificate = QStringLiteral("cert");
    service->device->zatcaPrivateKey = QStringLiteral("key");
    awaitBlocking(reporter.reportSale(Sell{}));
    EXPECT_EQ(dispatched, 1);
}

TEST_F(SaleRoadCreate, TheDatabaseServiceHoldsTheSaleRoad) {
    readyToSell();
    addItem("i1", "Tea", 10);
    // Goes through the service's own sales helper instead of the fixture's create(), to show that
    // the service wires the whole path up by itself.
    const auto stored = awaitBlocking(service->salesHelper->createSale(cashSale({line("i1", "i1-u", 2, 5)}, 10)));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->invoiceNo, "000000001");
    EXPECT_EQ(count("sales"), 1);
    EXPECT_EQ(service->unitHelper.isReady() && service->itemHelper.isReady() && service->feeHelper.isReady(), true);
}

}  // namespace
}  // namespace korvi::test
