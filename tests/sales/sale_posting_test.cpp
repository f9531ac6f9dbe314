/*
 * Sells small carts and compares the journal entry stored for each with lines of text giving side,
 * account, amount and note. Accounts, items and fees have to be in place before a sale is created,
 * and the document totals are worked out by hand and passed in. Further tests follow balances up
 * to the parent accounts, sales that post nothing, a missing account that leaves the sale stored,
 * and an entry the ledger refuses, which undoes the sale. The cost lines of a return are built
 * directly, without storing a document.
 */
#include "korvi_shared/ledger/journal_entry_helper.h"
#include "tests/sales/sale_road_fixture.h"

namespace korvi::test {
namespace {

class SaleRoadPosting : public SaleRoadFixture {};

TEST_F(SaleRoadPosting, SaleEntriesByExample) {
    readyToSell();
    addEPayment();
    addItem("i1", "Tea", 1000, {{"i1-u", 1, "", 60}});
    addItem("i2", "Eggs", 1000, {{"i2-u", 1, "", 5}, {"i2-six", 6}});
    const QString revenueFee = "F";

    struct Case {
        const char* name;
        Sell sale;
        // A line without a note still ends in a space, so the trailing blanks in the expected
        // strings matter to the comparison.
        QStringList expected;
    };
    Sell plain = cashSale({line("i1", "i1-u", 1, 100, 15)}, 115, 15);
    // 10 off 100 leaves 90 and VAT of 13.5, so 103.5 is paid, although the line itself still
    // carries 15. Revenue stays at the full 100 and the discount is a debit of its own: 103.5 + 10
    // = 100 + 13.5.
    Sell discounted = cashSale({line("i1", "i1-u", 1, 100, 15, 10)}, 103.5, 13.5);
    // The charge adds 10 and its VAT of 1.5 to 115. The fee's net goes to the account it names,
    // while its VAT joins the sale's in 216: 100 + 16.5 + 10 = 126.5.
    Sell charged = cashSale({line("i1", "i1-u", 1, 100, 15)}, 126.5, 16.5);
    charged.fees = {fee("Service", 10, 1.5, false, "4101")};
    // A fee marked as a discount works the other way: 115 - 5 - 0.75 = 109.25. Its 5 is debited
    // and the VAT drops to 14.25.
    Sell feeDiscount = cashSale({line("i1", "i1-u", 1, 100, 15)}, 109.25, 14.25);
    feeDiscount.fees = {fee("Promo", 5, 0.75, true, "423")};
    Sell dual = cashSale({line("i1", "i1-u", 1, 100, 15)}, 115, 15);
    dual.type = "Dual";
    // The two parts have to add up to the total of 115, because each is debited to its own account
    // against the same credits.
    dual.cash = 15;
    dual.ePayment = 100;
    // Cost is counted in primary units: 2 sixes are 12 eggs at 5, which gives 60.
    Sell boxes = cashSale({line("i2", "i2-six", 2, 50)}, 100);
    // Given away by a discount of the whole price: nothing paid, the goods still leave at cost.
    Sell givenAway = cashSale({line("i1", "i1-u", 1, 100, 15, 100)}, 0);

    const Case cases[] = {
        {"plain", plain, {"Dr 12101 115 Cash", "Cr 421 100 ", "Cr 216 15 VAT", "Dr 545 60 ", "Cr 124 60 "}},
        {"line discount", discounted,
         {"Dr 12101 103.5 Cash", "Cr 421 100 ", "Cr 216 13.5 VAT", "Dr 423 10 Discount", "Dr 545 60 ", "Cr 124 60 "}},
        {"charge", charged,
         {"Dr 12101 126.5 Cash", "Cr 421 100 ", "Cr 216 16.5 VAT", "Cr 4101 10 Fee: Service", "Dr 545 60 ", "Cr 124 60 "}},
        {"fee discount", feeDiscount,
         {"Dr 12101 109.25 Cash", "Cr 421 100 ", "Cr 216 14.25 VAT", "Dr 423 5 Fee discount: Promo", "Dr 545 60 ", "Cr 124 60 "}},
        {"dual", dual,
         {"Dr 12101 15 Cash portion", "Dr 12102 100 E-Payment portion", "Cr 421 100 ", "Cr 216 15 VAT", "Dr 545 60 ", "Cr 124 60 "}},
        {"unit of six", boxes, {"Dr 12101 100 Cash", "Cr 421 100 ", "Dr 545 60 ", "Cr 124 60 "}},
        {"given away", givenAway, {"Cr 421 100 ", "Dr 423 100 Discount", "Dr 545 60 ", "Cr 124 60 "}},
    };
    for (const Case& c : cases) {
        const auto stored = create(c.sale);
        ASSERT_TRUE(stored) << c.name;
        EXPECT_EQ(entryOf(*stored), c.expected) << c.name;
        const Json header = *db().queryOne("SELECT * FROM journal_entries WHERE sourceId = ?", Json::array({stored->id->toStdString()}));
        EXPECT_EQ(qstr(header["note"]), "Sale " + stored->invoiceNo);
        EXPECT_EQ(qstr(header["type"]), "sale");
        EXPECT_EQ(qstr(header["sourceType"]), "Sell");
    }
    EXPECT_TRUE(alerts->shown.empty());
    // One entry per case, the given-away sale included, and the device holds the last number used.
    EXPECT_EQ(count("journal_entries"), 7);
    EXPECT_EQ(service->device->currentJournalEntry, "000000007");
}

TEST_F(SaleRoadPosting, BalancesRollUpAndTheEntryIsQueued) {
    readyToSell();
    addItem("i1", "Tea", 10, {{"i1-u", 1, "", 60}});
    clearQueue();
    const auto stored = create(cashSale({line("i1", "i1-u", 1, 100, 15)}, 115, 15));
    ASSERT_TRUE(stored);
    // The cash debit lifts 12101 and 121 to 115. Inventory account 124 also rolls up into 12, so
    // its credit of 60 leaves 12 and 1 at 55.
    for (const char* no : {"12101", "121", "12", "1"}) EXPECT_DOUBLE_EQ(storedBalance(no), 115 - (QString(no) == "12101" || QString(no) == "121" ? 0 : 60)) << no;
    EXPECT_DOUBLE_EQ(storedBalance("421"), 100);
    EXPECT_DOUBLE_EQ(byNo("421").balance, 100) << "the cache follows the commit";
    const QString entryId = qstr(db().queryValue("SELECT id FROM journal_entries"));
    EXPECT_TRUE(queued().contains("journal_entries/" + entryId + "/CREATE"));
}

TEST_F(SaleRoadPosting, NothingToPostForAZeroTotalOrOtherTypes) {
    readyToSell();
    addItem("i1", "Tea", 10);
    // Unlike the given-away sale, this one has no price, no discount and no cost, so there is no
    // amount for any line.
    ASSERT_TRUE(create(cashSale({line("i1", "i1-u", 1, 0)}, 0)));
    Sell other = cashSale({line("i1", "i1-u", 1, 10)}, 10);
    other.type = "Voucher";
    ASSERT_TRUE(create(other));
    EXPECT_EQ(count("journal_entries"), 0);
    EXPECT_TRUE(alerts->shown.empty());
}

TEST_F(SaleRoadPosting, CashSaleWithoutTheCashBoxKeepsTheSaleAndSaysWhich) {
    readyToSell();
    addItem("i1", "Tea", 10);
    // The account has to go after the setup and before the sale, so that posting is the step that
    // misses it. A missing account costs the sale its entry, not its own rows.
    service->accountHelper->deleteAccount(byNo("12101"));
    const auto stored = create(cashSale({line("i1", "i1-u", 1, 10)}, 10));
    ASSERT_TRUE(stored);
    EXPECT_TRUE(entryOf(*stored).isEmpty());
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alerts->shown[0].message.contains("12101")) << alerts->shown[0].message.toStdString();
    EXPECT_TRUE(appLog().contains(QStringLiteral("missing account 12101 (invoiceNo=%1 type=Cash)").arg(stored->invoiceNo)));
}

// A fee that names a group account makes an entry the ledger refuses: the sale is refused with
// it, nothing of it stored, and the cashier is told why.
TEST_F(SaleRoadPosting, ASaleWhoseEntryTheLedgerRefusesIsRefusedWhole) {
    readyToSell();
    addItem("i1", "Tea", 10, {{"i1-u", 1, "", 6}});
    ASSERT_TRUE(byNo("41").isPrimary);
    Sell sale = cashSale({line("i1", "i1-u", 1, 20, 3)}, 25.3, 3.3);
    sale.fees = {fee("Delivery", 2, 0.3, false, "41")};
    // Read before the attempt, because the refused sale must leave the counter where it was.
    const QString sellNo = service->device->currentSell;
    EXPECT_FALSE(create(sale));
    for (const char* table : {"sales", "sales_items", "sell_fees", "journal_entries", "stock_movements"}) EXPECT_EQ(count(table), 0) << table;
    EXPECT_DOUBLE_EQ(db().queryValue("SELECT qty FROM items WHERE id = 'i1'").get<double>(), 10);
    // The condition travels inside the table name, so this counts accounts with a balance left on
    // them.
    EXPECT_EQ(count("accounts WHERE balance != 0"), 0);
    EXPECT_EQ(service->device->currentSell, sellNo);
    ASSERT_EQ(alerts->shown.size(), 1u);
    EXPECT_TRUE(alerts->shown[0].message.contains("41")) << alerts->shown[0].message.toStdString();
}

TEST_F(SaleRoadPosting, CreditSaleDebitsTheCustomer) {
    readyToSell();
    addItem("i1", "Tea", 10);
    Account c = accountFromSeed({"12501", "Omar", "debtor", "budget", false, false, "125"});
    const auto customer = service->accountHelper->createAccount(c);
    Sell sale = cashSale({line("i1", "i1-u", 1, 50)}, 50);
    sale.type = "Delayed";
    // Nothing is paid on credit, so the cash figure is cleared and the whole 50 is debited to the
    // account whose id is set as customer.
    sale.cash = 0;
    sale.customer = customer->id;
    const auto stored = create(sale);
    EXPECT_EQ(entryOf(*stored), QStringList({"Dr 12501 50 Delayed", "Cr 421 50 "}));
    EXPECT_DOUBLE_EQ(storedBalance("12501"), 50);
    EXPECT_DOUBLE_EQ(storedBalance("125"), 50);
}

TEST_F(SaleRoadPosting, ReversedCostLinesForReturns) {
    readyToSell();
    addItem("i2", "Eggs", 10, {{"i2-u", 1, "", 5}, {"i2-six", 6}});
    Sell ret = cashSale({line("i2", "i2-six", -2, 50)}, -100);
    // The flag swaps the sides: inventory is debited and cost credited. The quantity of -2 still
    // gives positive amounts, 2 × 6 × 5 = 60.
    const auto lines = sales->buildCOGSLines(ret, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].accountNo, "124");
    EXPECT_EQ(lines[0].debit, 60);
    EXPECT_EQ(lines[1].accountNo, "545");
    EXPECT_EQ(lines[1].credit, 60);
}

}  // namespace
}  // namespace korvi::test
