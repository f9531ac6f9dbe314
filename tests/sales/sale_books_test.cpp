// The books a sale leaves behind: postings in cents on their own side, VAT as printed, refusals
// before anything is written, the queue written with the sale, and the checks that must see what
// another process committed.
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "tests/sales/books_checks.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class SaleRoadBooks : public SaleRoadFixture {
protected:
    void expectBooksHold(const std::string& context) {
        EXPECT_EQ(books::leafTrialBalance(db()), 0) << context;
        EXPECT_EQ(books::balancesOffTheirLines(db()).join("; ").toStdString(), "") << context;
        EXPECT_EQ(books::linesNotInCents(db()), 0) << context;
        const auto [vat, salesVat] = books::outputVatAndSalesVat(db());
        EXPECT_EQ(vat, salesVat) << context;
    }
};

// A discount cannot give back VAT that was never charged: on zero-rated goods a discount fee
// takes off its amount alone, and the sale's VAT stays at 0.
TEST_F(SaleRoadBooks, ADiscountFeeOnAZeroRatedBasketGivesBackNoVat) {
    readyToSell();
    addItem("z", "Bread", 100);
    Sell sale = cashSale({line("z", "z-u", 1, 0.20)}, 1.95, -0.75);
    sale.fees = {fee("Delivery", 7.50, 0, false, "4101"), fee("Promo", 5.00, 0.75, true, "423")};
    const auto stored = create(sale);
    ASSERT_TRUE(stored);
    EXPECT_EQ(entryOf(*stored), QStringList({"Dr 12101 2.7 Cash", "Cr 421 0.2 ", "Cr 4101 7.5 Fee: Delivery",
                                             "Dr 423 5 Fee discount: Promo"}));
    EXPECT_DOUBLE_EQ(stored->tax, 0);
    EXPECT_DOUBLE_EQ(stored->total, 2.70);
    EXPECT_DOUBLE_EQ(stored->fees[1].tax, 0);
    EXPECT_DOUBLE_EQ(storedBalance("421"), 0.20);
    EXPECT_DOUBLE_EQ(storedBalance("216"), 0);
    expectBooksHold("zero-rated");
}

TEST_F(SaleRoadBooks, AFeeWithoutItsOwnAccountStaysInTheRevenue) {
    readyToSell();
    addItem("a", "Tea", 10);
    SellFee noAccount;
    noAccount.name = "Packing";
    noAccount.amount = 2;
    Sell sale = cashSale({line("a", "a-u", 1, 10)}, 12);
    sale.fees = {noAccount};
    const auto stored = create(sale);
    ASSERT_TRUE(stored);
    EXPECT_EQ(entryOf(*stored), QStringList({"Dr 12101 12 Cash", "Cr 421 12 "}));
    EXPECT_TRUE(alerts->shown.empty());
    expectBooksHold("fee without account");
}

// Totals with more than two decimals, fees below a cent and VAT that rounds: each entry balances
// exactly and 216 holds the receipts' VAT.
TEST_F(SaleRoadBooks, EveryEntryIsInCentsAndOutputVatIsTheReceiptsVat) {
    readyToSell();
    addItem("a", "Tea", 1000, {{"a-u", 1, "", 0.333}});
    struct Case {
        const char* name;
        double price, qty, tax, total;
        std::vector<SellFee> fees;
        QStringList expected;
        double stored;  // the line's cents plus the fees' cents
    };
    const Case cases[] = {
        {"three decimals", 3.333, 3, 1.49985, 11.49885, {}, {"Dr 12101 11.5 Cash", "Cr 421 10 ", "Cr 216 1.5 VAT", "Dr 545 1 ", "Cr 124 1 "}, 11.5},
        {"fee below a cent", 10, 1, 1.5, 11.504, {fee("Tiny", 0.004, 0, false, "4101")},
         {"Dr 12101 11.5 Cash", "Cr 421 10 ", "Cr 216 1.5 VAT", "Dr 545 0.33 ", "Cr 124 0.33 "}, 11.5},
        {"fee of a cent when rounded", 10, 1, 1.5, 11.506, {fee("Small", 0.006, 0, false, "4101")},
         {"Dr 12101 11.51 Cash", "Cr 421 10 ", "Cr 216 1.5 VAT", "Cr 4101 0.01 Fee: Small", "Dr 545 0.33 ", "Cr 124 0.33 "}, 11.51},
        // 9.99 + 1.50 VAT, and a discount fee that rounds to no cent at all.
        {"small percentage discount fee", 9.99, 1, 1.49775, 11.4827, {fee("Loyalty", 0.0049, 0.000735, true, "423")},
         {"Dr 12101 11.49 Cash", "Cr 421 9.99 ", "Cr 216 1.5 VAT", "Dr 545 0.33 ", "Cr 124 0.33 "}, 11.49},
        {"tax of less than half a cent", 10, 1, 0.004, 10.004, {}, {"Dr 12101 10 Cash", "Cr 421 10 ", "Dr 545 0.33 ", "Cr 124 0.33 "}, 10},
    };
    for (const Case& c : cases) {
        Sell sale = cashSale({line("a", "a-u", c.qty, c.price, c.tax / c.qty)}, c.total, c.tax);
        sale.fees = c.fees;
        const auto stored = create(sale);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(entryOf(*stored), c.expected) << c.name;
        expectBooksHold(c.name);
        EXPECT_DOUBLE_EQ(stored->total, c.stored) << "the sale row holds its cents: " << c.name;
        const Json row = *db().queryOne("SELECT total, tax, cash FROM sales WHERE id = ?", Json::array({stored->id->toStdString()}));
        EXPECT_DOUBLE_EQ(row["total"].get<double>(), c.stored) << c.name;
        EXPECT_DOUBLE_EQ(row["cash"].get<double>(), c.stored) << c.name;
    }
}

TEST_F(SaleRoadBooks, SalesTheLedgerCannotHoldAreRefusedBeforeAnythingIsWritten) {
    readyToSell();
    addItem("a", "Tea", 10);
    struct Case {
        const char* name;
        QString type, user;
        double cash, ePayment;
        const char* message;
    };
    const Case cases[] = {
        {"card without 12102", "E-Payment", "user-1", 0, 10,
         "Add the e-payment account 12102 to the chart of accounts before taking card payments"},
        {"dual card part without 12102", "Dual", "user-1", 4, 6,
         "Add the e-payment account 12102 to the chart of accounts before taking card payments"},
        {"no user", "Cash", "", 10, 0, "A sale needs the user who made it"},
        {"dual parts short of the total", "Dual", "user-1", 9.98, 0, "Cash and card together (9.98"},
        {"dual parts above the total", "Dual", "user-1", 5, 5.02, "Cash and card together (10.02"},
    };
    for (const Case& c : cases) {
        if (QString(c.name) == "no user") addEPayment();  // from here on only the case itself is wrong
        Sell sale = cashSale({line("a", "a-u", 1, 10)}, 10);
        sale.type = c.type;
        sale.user = c.user;
        sale.cash = c.cash;
        sale.ePayment = c.ePayment;
        alerts->shown.clear();
        EXPECT_FALSE(create(sale)) << c.name;
        ASSERT_EQ(alerts->shown.size(), 1u) << c.name;
        EXPECT_TRUE(alerts->shown[0].message.startsWith(c.message)) << alerts->shown[0].message.toStdString();
        EXPECT_EQ(count("sales"), 0) << c.name;
        EXPECT_EQ(count("stock_movements"), 0) << c.name;
        EXPECT_EQ(count("journal_entries"), 0) << c.name;
        EXPECT_EQ(itemQty("a"), 10) << c.name;
        EXPECT_EQ(storedSellCounter(), "000000000") << c.name;
    }

    // A cent of difference is the tender's rounding: the sale is kept, the card takes what the
    // cash leaves of the sale's own total, and its entry balances.
    Sell dual = cashSale({line("a", "a-u", 1, 10)}, 10);
    dual.type = "Dual";
    dual.cash = 4;
    dual.ePayment = 6.01;
    const auto stored = create(dual);
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->ePayment, 6);
    EXPECT_EQ(entryOf(*stored), QStringList({"Dr 12101 4 Cash portion", "Dr 12102 6 E-Payment portion", "Cr 421 10 "}));
}

TEST_F(SaleRoadBooks, TheSaleItsEntryMovementsAndAccountsAreQueuedInItsTransaction) {
    readyToSell();
    addItem("a", "Tea", 10, {{"a-u", 1, "", 2}});
    db().execute("UPDATE accounts SET syncStatus = 1");
    clearQueue();
    // Nothing after the commit may be needed for the queue: a crash there must lose nothing.
    auto& listener = service->databaseListener();
    listener.onSaleCreated = nullptr;
    listener.onJournalEntryCreated = nullptr;
    listener.onAccountUpdated = nullptr;
    const auto stored = create(cashSale({line("a", "a-u", 2, 10, 1.5)}, 23, 3));
    ASSERT_TRUE(stored);
    EXPECT_EQ(books::unqueuedRows(db(), {"sales", "journal_entries", "stock_movements", "accounts"}).join("; ").toStdString(), "");
    EXPECT_TRUE(queued().contains("sales/" + *stored->id + "/CREATE"));
    const QString entryId = qstr(db().queryValue("SELECT id FROM journal_entries"));
    EXPECT_TRUE(queued().contains("journal_entries/" + entryId + "/CREATE"));
    EXPECT_TRUE(queued().contains("accounts/" + *byNo("216").id + "/UPDATE"));

    // A sale that rolls back leaves no queue row behind.
    const qint64 before = count("sync_queue");
    SellItem first = line("a", "a-u", 1, 1);
    first.id = QStringLiteral("dup");
    SellItem second = first;
    EXPECT_THROW(create(cashSale({first, second}, 2)), SqliteError);
    EXPECT_EQ(count("sync_queue"), before);
}

TEST_F(SaleRoadBooks, StartUpQueuesWhatAnEarlierRunCommittedWithoutItsQueueRow) {
    readyToSell();
    addItem("a", "Tea", 10);
    ASSERT_TRUE(create(cashSale({line("a", "a-u", 1, 10)}, 10)));
    ASSERT_TRUE(create(cashSale({line("a", "a-u", 1, 10)}, 10)));
    // As an earlier version left it: the queue lost, one sale already accepted by the cloud, and
    // one row queued under an UPDATE that must not be doubled.
    clearQueue();
    const QString synced = qstr(db().queryValue("SELECT id FROM sales ORDER BY invoiceNo LIMIT 1"));
    db().execute("UPDATE sales SET syncStatus = 1 WHERE id = ?", Json::array({synced.toStdString()}));
    const QString entry = qstr(db().queryValue("SELECT id FROM journal_entries LIMIT 1"));
    service->syncService().markForSync("journal_entries", entry, SyncService::kUpdate);
    ASSERT_FALSE(books::unqueuedRows(db()).isEmpty());

    DatabaseService restarted(*shared);
    restarted.open();
    EXPECT_EQ(books::unqueuedRows(db()).join("; ").toStdString(), "");
    EXPECT_FALSE(queued().contains("sales/" + synced + "/CREATE"));
    EXPECT_EQ(db().queryValue("SELECT COUNT(*) FROM sync_queue WHERE recordId = ?", Json::array({entry.toStdString()})).get<qint64>(), 1);
    EXPECT_TRUE(queued().contains("journal_entries/" + entry + "/UPDATE"));
    // Every table the queue carries can be swept (a typo in a table or column would throw).
    EXPECT_EQ(restarted.syncService().queueUnsyncedRows(), 0);
}

// A second process on the same database: its cache is old, but the checks read the stored rows
// under the write lock.
TEST_F(SaleRoadBooks, ASecondProcessSeesTheCreditAndNumbersTheFirstCommitted) {
    readyToSell();
    addItem("a", "Tea", 100);
    Account c = accountFromSeed({"12501", "Omar", "debtor", "budget", false, false, "125"});
    c.creditLimit = 5000;
    const auto customer = service->accountHelper->createAccount(c);

    DatabaseService other(*shared);
    other.open();
    other.user = service->user;
    SalesHelper& otherSales = *other.salesHelper;

    auto onCredit = [&](double total) {
        Sell sale = cashSale({line("a", "a-u", 1, total)}, total);
        sale.type = "Delayed";
        sale.cash = 0;
        sale.customer = customer->id;
        return sale;
    };
    ASSERT_TRUE(create(onCredit(4000)));
    alerts->shown.clear();
    EXPECT_FALSE(awaitBlocking(otherSales.createSale(onCredit(3000)))) << "7,000 would pass a limit of 5,000";
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_EQ(alerts->shown[0].title, "Credit Limit Exceeded");
    EXPECT_TRUE(awaitBlocking(otherSales.createSale(onCredit(1000))));
    EXPECT_DOUBLE_EQ(storedBalance("12501"), 5000);

    ASSERT_TRUE(create(cashSale({line("a", "a-u", 1, 10)}, 10)));
    ASSERT_TRUE(awaitBlocking(otherSales.createSale(cashSale({line("a", "a-u", 1, 10)}, 10))));
    const Json repeated = db().queryValue("SELECT COUNT(*) FROM (SELECT serialNo FROM journal_entries GROUP BY serialNo HAVING COUNT(*) > 1)");
    EXPECT_EQ(repeated.get<qint64>(), 0);
    EXPECT_EQ(db().queryValue("SELECT COUNT(DISTINCT invoiceNo) FROM sales").get<qint64>(), 4);
}

// The stock is read under the write lock: another writer cannot take the last unit between the
// check and the sale.
class WriterBetweenCheckAndSale final : public SaleProductionHooks {
public:
    explicit WriterBetweenCheckAndSale(const QString& path) : _path(path) {}
    bool isAutoModeProductionLine(const SellItem&) override { return false; }
    QStringList checkMaterialAvailability(const std::vector<SellItem>&) override {
        SqliteDatabase other(_path);
        other.queryValue("PRAGMA busy_timeout = 0");
        try {
            other.execute("UPDATE items SET qty = qty - 1 WHERE id = 'a'");
            otherSold = true;
        } catch (const SqliteError& e) {
            blocked = e.primaryCode() == 5;  // SQLITE_BUSY
        }
        return {};
    }
    void decrementMaterialsForSale(const std::vector<SellItem>&, const QString&) override {}
    double calculateProductionCost(const QString&) override { return 0; }
    bool otherSold = false, blocked = false;

private:
    QString _path;
};

TEST_F(SaleRoadBooks, AnotherWriterCannotSellTheStockBetweenTheCheckAndTheSale) {
    readyToSell();
    addItem("a", "Tea", 1);
    auto hooks = std::make_shared<WriterBetweenCheckAndSale>(db().path());
    sales->setProductionHooks(hooks);
    ASSERT_TRUE(create(cashSale({line("a", "a-u", 1, 10)}, 10)));
    EXPECT_TRUE(hooks->blocked);
    EXPECT_FALSE(hooks->otherSold);
    EXPECT_EQ(itemQty("a"), 0);
}

TEST_F(SaleRoadBooks, AStaleCopyOfAnAccountCannotUndoItsPostings) {
    readyToSell();
    addItem("a", "Tea", 10);
    Account stale = byNo("421");
    ASSERT_TRUE(create(cashSale({line("a", "a-u", 1, 10)}, 10)));
    stale.name = QStringLiteral("Sales (renamed)");
    const auto updated = service->accountHelper->updateAccount(stale);
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->name, "Sales (renamed)");
    EXPECT_DOUBLE_EQ(storedBalance("421"), 10);
    EXPECT_DOUBLE_EQ(byNo("421").balance, 10);
    expectBooksHold("after the rename");
}

}  // namespace
}  // namespace korvi::test
