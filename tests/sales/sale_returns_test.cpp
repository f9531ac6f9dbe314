// Sale returns: what may come back, what the stock, the books and the queue get, and that a
// failure leaves nothing behind.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_shared/ledger/financial_period_helper.h"
#include "korvi_shared/sync/sync_service.h"
#include "korvi_shared/ledger/financial_period_database.h"
#include "tests/sales/books_checks.h"

#include <map>

namespace korvi::test {
namespace {

// The tests build on a few helpers: sold stores a sale, giveBack returns the lines it is given,
// giveAllBack returns what is left, and credit and debit store notes against the sale. A refused
// document comes back empty and its reason is read with lastAlert. Both items start with 500 in
// stock; i1 costs 2 a piece and has a box of 12, while i2 carries no cost, so its returns show no
// cost lines.
class SaleReturns : public AfterSaleFixture {};

// The age is cut down to whole days before it is compared with the limit: 30 days and 23 hours
// still count as 30, while 31 full days are too many.
TEST_F(SaleReturns, ReturnWindowCountsWholeDays) {
    struct Case {
        const char* name;
        qint64 ageSeconds;
        bool accepted;
    } cases[] = {
        {"30 days 23 hours", (30 * 24 + 23) * 3600, true},
        {"31 days", 31 * 24 * 3600, false},
    };
    for (const Case& c : cases) {
        // Each case needs a sale of its own, since an accepted return would use up the quantity
        // for the next one.
        const Sell sale = sold({line("i2", "i2-u", 1, 10)});
        ageSale(sale, c.ageSeconds);
        const auto ret = giveBack(sale, {line("i2", "i2-u", 1, 10)});
        EXPECT_EQ(bool(ret), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(lastAlert(), QStringLiteral("Return period expired (30 days limit)")) << c.name;
        }
    }
}

TEST_F(SaleReturns, QuantityIsBoundedByWhatRemains) {
    const Sell sale = sold({line("i2", "i2-u", 5, 10)});
    ASSERT_TRUE(giveBack(sale, {line("i2", "i2-u", 3, 10)}));
    // Return lines are stored with negative quantities, but the sum per unit is reported as a
    // positive 3.
    EXPECT_DOUBLE_EQ(sales->getReturnedQuantities(*sale.id).value("i2-u"), 3);

    EXPECT_FALSE(giveBack(sale, {line("i2", "i2-u", 3, 10)}));
    EXPECT_TRUE(lastAlert().endsWith(QStringLiteral("exceeds remaining quantity (2.0)"))) << lastAlert().toStdString();
    // Two lines of the same item together count against what remains.
    EXPECT_FALSE(giveBack(sale, {line("i2", "i2-u", 1, 10), line("i2", "i2-u", 1.5, 10)}));
    // The two refusals above used up nothing, so the 2 that remain can still come back in full.
    ASSERT_TRUE(giveBack(sale, {line("i2", "i2-u", 2, 10)}));
    EXPECT_FALSE(giveBack(sale, {line("i2", "i2-u", 1, 10)}));
    EXPECT_EQ(lastAlert(), QStringLiteral("i2 has already been fully returned"));
    EXPECT_DOUBLE_EQ(itemQty("i2"), 500);
}

TEST_F(SaleReturns, UnitsOfOneItemAreBoundedInPrimaryUnits) {
    // A box (12) and 6 pieces sold: 18 pieces in all.
    const Sell sale = sold({line("i1", "i1-box", 1, 24), line("i1", "i1-u", 6, 2)});
    // Stock goes from 482 to 488 here and reaches 500 with the box, so both units restock the same
    // item in pieces.
    ASSERT_TRUE(giveBack(sale, {line("i1", "i1-u", 6, 2)}));
    // 12 pieces remain: a box may come back, a box and a piece may not.
    EXPECT_FALSE(giveBack(sale, {line("i1", "i1-box", 1, 24), line("i1", "i1-u", 1, 2)}));
    ASSERT_TRUE(giveBack(sale, {line("i1", "i1-box", 1, 24)}));
    EXPECT_DOUBLE_EQ(itemQty("i1"), 500);
}

TEST_F(SaleReturns, PartialReturnOfABoxRestocksTwelvePieces) {
    const Sell sale = sold({line("i1", "i1-box", 2, 24, 3.6)});
    // Two boxes are 24 pieces, taken from 500. The test stops here if that is wrong, because the
    // later figures build on it.
    ASSERT_DOUBLE_EQ(itemQty("i1"), 476);
    const auto ret = giveBack(sale, {line("i1", "i1-box", 1, 24, 3.6)});
    ASSERT_TRUE(ret);
    EXPECT_DOUBLE_EQ(itemQty("i1"), 488);
    ASSERT_EQ(ret->items.size(), 1u);
    EXPECT_DOUBLE_EQ(ret->items[0].qty, -1);
    EXPECT_EQ(ret->items[0].extras, QStringList{QStringLiteral("damaged")});
    // One box with its VAT is 24 + 3.6, and a return is stored with its amounts negated.
    EXPECT_DOUBLE_EQ(ret->total, -27.6);
    EXPECT_DOUBLE_EQ(ret->tax, -3.6);
    EXPECT_EQ(ret->type, QStringLiteral("Return"));
    EXPECT_EQ(ret->invoiceId, sale.id);
    // Returns draw from the same number series as sales: the sale took 1, so the return is 2.
    EXPECT_EQ(ret->invoiceNo, QStringLiteral("000000002"));
    // The movement is recorded in pieces, not in the unit returned: one box becomes 12 pieces at
    // 2.
    const Json move = db().query("SELECT * FROM stock_movements WHERE type = 'IN'").at(0);
    EXPECT_DOUBLE_EQ(move["quantity"].get<double>(), 12);
    EXPECT_DOUBLE_EQ(move["priceAtTransaction"].get<double>(), 2);
    EXPECT_EQ(qstr(move["reference"]), QStringLiteral("Return 000000002"));
    // 24 net + 3.6 VAT back in cash; 12 pieces at cost 2 back into inventory.
    EXPECT_EQ(entryOf(*ret), QStringList({"Dr 422 24 ", "Cr 12101 27.6 ", "Dr 216 3.6 VAT reversal", "Dr 124 24 ", "Cr 545 24 "}));
}

// A return priced from its lines is the sum of the lines' own cents: a weighed line at 15 % and
// a zero-rated one give back 96.54 + 14.48 VAT + 44.99, not the 156.0165 of the unrounded sum.
TEST_F(SaleReturns, APartialReturnIsTheSumOfItsLinesCents) {
    // The shelf price of 89.90 includes 15 % VAT, so the net price has a long fraction. Multiplied
    // by a weight of 1.235 it gives 96.5448 net and 14.4817 VAT, which are rounded to 96.54 and
    // 14.48 before they are added.
    const double price = 89.90 / 1.15;
    const std::vector<SellItem> lines = {line("i2", "i2-u", 1.235, price, price * 0.15), line("i1", "i1-u", 1, 44.99)};
    const Sell sale = sold(lines);
    const auto ret = giveBack(sale, lines);
    ASSERT_TRUE(ret);
    EXPECT_DOUBLE_EQ(ret->total, -156.01);
    EXPECT_DOUBLE_EQ(ret->tax, -14.48);
    EXPECT_DOUBLE_EQ(*ret->paid, -156.01);
    expectLinesAddUp(*ret);
    // 422 takes both nets, 96.54 + 44.99 = 141.53, and with the VAT that matches the cash to the
    // cent. The cost of 2 comes from i1 alone.
    EXPECT_EQ(entryOf(*ret), QStringList({"Dr 422 141.53 ", "Cr 12101 156.01 ", "Dr 216 14.48 VAT reversal", "Dr 124 2 ",
                                          "Cr 545 2 "}));
}

TEST_F(SaleReturns, FullReturnNegatesTheSaleAndAfterAPartialOneTakesTheRest) {
    // VAT and discount are given per unit. The sale is 4 × 9 + 5.4 VAT for i2 and 4 for i1, 45.4
    // in all, with a discount of 4.
    const Sell sale = sold({line("i2", "i2-u", 4, 10, 1.5, 1), line("i1", "i1-u", 2, 2)});
    const auto whole = giveAllBack(sale);
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->total, -sale.total);
    EXPECT_DOUBLE_EQ(whole->cash, -sale.total);
    EXPECT_DOUBLE_EQ(*whole->paid, -sale.total);
    EXPECT_DOUBLE_EQ(whole->tax, -sale.tax);
    EXPECT_DOUBLE_EQ(whole->discount, -sale.discount);
    EXPECT_EQ(whole->items.size(), 2u);
    EXPECT_DOUBLE_EQ(itemQty("i2"), 500);
    // The discount goes back to 423, the rest of the net to 422; the VAT is the sale's, charged
    // after the line's discount (4 × 9 × 15 %).
    EXPECT_EQ(entryOf(*whole), QStringList({"Dr 422 44 ", "Cr 12101 45.4 ", "Dr 216 5.4 VAT reversal", "Cr 423 4 Discount reversal",
                                            "Dr 124 4 ", "Cr 545 4 "}));
    // Nothing is left to bring back, so a second full return is refused rather than stored empty.
    EXPECT_FALSE(giveAllBack(sale));

    const Sell second = sold({line("i2", "i2-u", 5, 10)});
    ASSERT_TRUE(giveBack(second, {line("i2", "i2-u", 2, 10)}));
    // After 2 of 5 came back, a full return means the remaining 3, not the 5 that were sold.
    const auto rest = giveAllBack(second);
    ASSERT_TRUE(rest);
    ASSERT_EQ(rest->items.size(), 1u);
    EXPECT_DOUBLE_EQ(rest->items[0].qty, -3);
    EXPECT_DOUBLE_EQ(rest->total, -30);
    EXPECT_FALSE(giveAllBack(second));
    EXPECT_TRUE(lastAlert().endsWith(QStringLiteral("has already been fully returned")));
}

TEST_F(SaleReturns, ReturnsAndCreditNotesTogetherStayWithinTheSale) {
    // Adds up the money given back on one sale. ABS puts returns, stored negative, and credit
    // notes on the same sign, and TOTAL gives 0 instead of NULL when there are none.
    const auto givenBack = [&](const Sell& sale) {
        return db().queryValue("SELECT TOTAL(ABS(total)) FROM sales WHERE invoiceId = ? AND type IN ('Return', 'CreditNote')",
                               Json::array({sale.id->toStdString()}))
            .get<double>();
    };
    // 115 sold, 23 credited: a full return brings the goods back and refunds the 92 left, its VAT
    // in the same proportion.
    const Sell one = sold({line("i2", "i2-u", 1, 100, 15)});
    ASSERT_TRUE(credit(one, {line("i2", "i2-u", 1, 20, 3)}));
    const auto whole = giveAllBack(one);
    ASSERT_TRUE(whole);
    EXPECT_DOUBLE_EQ(whole->total, -92);
    // 92 of 115 is four fifths, so the VAT of 15 shrinks to 12 and the net to 80.
    EXPECT_DOUBLE_EQ(whole->tax, -12);
    // A credit note gives back money and no goods, so it does not reduce the quantity that may
    // still be returned.
    EXPECT_DOUBLE_EQ(itemQty("i2"), 500);
    EXPECT_EQ(entryOf(*whole), QStringList({"Dr 422 80 ", "Cr 12101 92 ", "Dr 216 12 VAT reversal"}));
    EXPECT_DOUBLE_EQ(givenBack(one), 115);

    // A partial return of everything after a credit note is held to what remains as well.
    const Sell two = sold({line("i2", "i2-u", 2, 100, 15)});
    ASSERT_TRUE(credit(two, {line("i2", "i2-u", 2, 20, 3)}));
    // The lines ask for 230, but 46 has already been credited. The return is cut to the 184 left
    // instead of being refused, with 24 of it VAT.
    const auto part = giveBack(two, {line("i2", "i2-u", 2, 100, 15)});
    ASSERT_TRUE(part);
    EXPECT_DOUBLE_EQ(part->total, -184);
    EXPECT_DOUBLE_EQ(part->tax, -24);
    EXPECT_DOUBLE_EQ(givenBack(two), 230);

    // A debit note raises what may be given back by its amount.
    const Sell three = sold({line("i2", "i2-u", 10, 10)});  // 100
    ASSERT_TRUE(debit(three, {line("i2", "i2-u", 10, 2)}));   // 20 more
    ASSERT_TRUE(credit(three, {line("i2", "i2-u", 10, 6)}));  // 60 back
    // Together the two notes pass the 100 first sold, so this one fits only because the debit note
    // was stored before it.
    ASSERT_TRUE(credit(three, {line("i2", "i2-u", 10, 5)}));  // 50 more: 110 of 120
    const auto rest = giveAllBack(three);
    ASSERT_TRUE(rest);
    EXPECT_DOUBLE_EQ(rest->total, -10);
    EXPECT_DOUBLE_EQ(givenBack(three), 120);

    // Credited to the last cent: the goods still come back, their cost with them, nothing is paid.
    const Sell four = sold({line("i1", "i1-u", 2, 10)});
    ASSERT_TRUE(credit(four, {line("i1", "i1-u", 2, 10)}));
    const double stock = itemQty("i1");
    // The refund is 0, so the entry has no revenue, cash or VAT lines, only the cost of 2 pieces
    // at 2.
    const auto free = giveAllBack(four);
    ASSERT_TRUE(free);
    EXPECT_DOUBLE_EQ(free->total, 0);
    EXPECT_DOUBLE_EQ(itemQty("i1"), stock + 2);
    EXPECT_EQ(entryOf(*free), QStringList({"Dr 124 4 ", "Cr 545 4 "}));
    EXPECT_DOUBLE_EQ(givenBack(four), 20);
}

TEST_F(SaleReturns, EachLineGivesBackAtMostWhatItBroughtInWhateverTheOrder) {
    // A full return works out its own lines, so the line of such a step stays empty.
    enum Kind { Credit, Debit, Return, FullReturn };
    struct Step {
        Kind kind;
        SellItem line;
        // When this is false the document must be refused, and its total is not looked at.
        bool stored;
        double total;  // of the document, as stored (a return's negative)
    };
    struct Case {
        const char* name;
        std::vector<SellItem> sold;
        std::vector<Step> steps;
        bool allBack;  // the last step gave back all that each line brought in
    };
    const SellItem a = line("i1", "i1-u", 1, 100, 15), b = line("i2", "i2-u", 1, 100, 15);
    // The limit belongs to each line and not just to the sale. In the first case b still holds
    // 115, yet returning a refunds 0 because the note already gave back all of a. The goods still
    // come back, so that return is stored; in the second case a note on the used-up line has
    // nothing to give and is refused. In the last case the sale is 230 and the note takes 57.5:
    // the first piece is refunded at its full 115 and the second gets the 57.5 left.
    const Case cases[] = {
        {"note then return", {a, b}, {{Credit, a, true, 115}, {Return, a, true, 0}}, false},
        {"return then note", {a, b}, {{Return, a, true, -115}, {Credit, a, false, 0}}, false},
        // 920 sold, b's 345 credited, 2.30 more on a: the full return gives back the 577.30 left,
        // more than a was sold at.
        {"debit note then full return",
         {line("i1", "i1-u", 1, 500, 75), line("i2", "i2-u", 1, 300, 45)},
         {{Credit, line("i2", "i2-u", 1, 300, 45), true, 345}, {Debit, line("i1", "i1-u", 1, 2, 0.3), true, 2.3}, {FullReturn, {}, true, -577.3}},
         true},
        {"two partial returns after a note",
         {line("i1", "i1-u", 2, 100, 15)},
         {{Credit, line("i1", "i1-u", 2, 25, 3.75), true, 57.5}, {Return, a, true, -115}, {Return, a, true, -57.5}},
         true},
    };
    for (const Case& c : cases) {
        const Sell sale = sold(c.sold);
        // The steps run in order against the same sale, and each one changes what the next may
        // give back.
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& step = c.steps[i];
            std::optional<Sell> doc;
            if (step.kind == Credit) doc = credit(sale, {step.line});
            else if (step.kind == Debit) doc = debit(sale, {step.line});
            else if (step.kind == Return) doc = giveBack(sale, {step.line});
            else doc = giveAllBack(sale);
            ASSERT_EQ(doc.has_value(), step.stored) << c.name << " step " << i;
            if (doc) EXPECT_DOUBLE_EQ(doc->total, step.total) << c.name << " step " << i;
        }
        // What each line still holds, net and VAT: never below nothing, nothing after all came back.
        const QHash<QString, SalesHelper::GiveBack> left = sales->lineRoomLeft(sale);
        for (auto it = left.begin(); it != left.end(); ++it) {
            EXPECT_GE(it.value().amount, 0) << c.name << " " << it.key().toStdString();
            EXPECT_GE(it.value().vat, 0) << c.name << " " << it.key().toStdString();
            if (c.allBack) {
                // EXPECT_EQ allows no tolerance here, so even a tiny rounding remainder on a line
                // that is fully given back would fail.
                EXPECT_EQ(it.value().amount, 0) << c.name << " " << it.key().toStdString();
                EXPECT_EQ(it.value().vat, 0) << c.name << " " << it.key().toStdString();
            }
        }
    }
}

TEST_F(SaleReturns, FullReturnCarriesRefundableFeesOnly) {
    // Total and VAT include both fees: 115 + 11.5 + 5.75 = 132.25, of which 17.25 is VAT.
    Sell sale = cashSale({line("i2", "i2-u", 1, 100, 15)}, 115 + 11.5 + 5.75, 15 + 1.5 + 0.75);
    SellFee service = fee("Service", 10, 1.5, false, "421");
    SellFee delivery = fee("Delivery", 5, 0.75, false, "421");
    // This fee stays with the shop, so the refund is 132.25 - 5.75 = 126.5 and the VAT 17.25 -
    // 0.75 = 16.5.
    delivery.refundable = false;
    sale.fees = {service, delivery};
    const auto stored = create(sale);
    ASSERT_TRUE(stored);
    const auto ret = giveAllBack(*stored);
    ASSERT_TRUE(ret);
    ASSERT_EQ(ret->fees.size(), 1u);
    EXPECT_EQ(ret->fees[0].name, QStringLiteral("Service"));
    EXPECT_DOUBLE_EQ(ret->fees[0].amount, -10);
    EXPECT_DOUBLE_EQ(ret->total, -126.5);
    EXPECT_DOUBLE_EQ(ret->tax, -16.5);
}

TEST_F(SaleReturns, DelayedSaleRefundsItsOwnCustomer) {
    const Sell sale = sold({line("i2", "i2-u", 2, 50)}, "Delayed");
    // Read after the sale, so the check measures what the return alone takes off the customer's
    // debt. The refund lowers that debt and no cash account is touched.
    const double owed = storedBalance("12501");
    const auto ret = giveBack(sale, {line("i2", "i2-u", 1, 50)});
    ASSERT_TRUE(ret);
    EXPECT_EQ(entryOf(*ret), QStringList({"Dr 422 50 ", "Cr 12501 50 "}));
    EXPECT_DOUBLE_EQ(storedBalance("12501"), owed - 50);
}

TEST_F(SaleReturns, RefusalsNameTheirReason) {
    const Sell sale = sold({line("i2", "i2-u", 2, 10)});
    // A stored return is needed for the case that tries to return one. It also leaves 1 of the 2
    // sold, so the case asking for too much money stays within the quantity and meets the amount
    // check instead.
    const auto ret = giveBack(sale, {line("i2", "i2-u", 1, 10)});
    ASSERT_TRUE(ret);
    struct Case {
        // The unknown sale calls processReturn directly, because giveBack takes a sale that
        // exists.
        const char* name;
        std::function<std::optional<Sell>()> run;
        QString message;
    } cases[] = {
        {"unknown sale", [&] { return awaitBlocking(sales->processReturn(false, "nope", "", {line("i2", "i2-u", 1, 10)}, "u", "U")); },
         "Original sale not found"},
        {"return of a return", [&] { return giveBack(*ret, {line("i2", "i2-u", 1, 10)}); }, "Cannot return a return transaction"},
        {"partial without lines", [&] { return giveBack(sale, {}); }, "Return must have items for partial return"},
        {"item not sold", [&] { return giveBack(sale, {line("i1", "i1-u", 1, 10)}); }, "Item i1 not found in original sale"},
        {"more money than the sale", [&] { return giveBack(sale, {line("i2", "i2-u", 1, 500)}); },
         "Return amount cannot exceed original sale total"},
        {"negative quantity", [&] { return giveBack(sale, {line("i2", "i2-u", -1, 10)}); }, "Item i2 quantity must be positive"},
    };
    const qint64 before = count("sales");
    for (const Case& c : cases) {
        EXPECT_FALSE(c.run()) << c.name;
        EXPECT_TRUE(lastAlert().startsWith(c.message)) << c.name << ": " << lastAlert().toStdString();
    }
    EXPECT_EQ(count("sales"), before);
    // The sale and the first return took numbers 1 and 2; none of the refusals used one up.
    EXPECT_EQ(storedSellCounter(), QStringLiteral("000000002"));
}

// A return or note whose entry the ledger refuses (here: the books holding today are closed) is
// refused whole: no row of it, no stock moved, its number given back, the cashier told why.
TEST_F(SaleReturns, ADocumentWhoseEntryTheLedgerRefusesIsRefusedWhole) {
    // Sold before the period is closed, since the sale has to post an entry of its own.
    const Sell sale = sold({line("i1", "i1-u", 6, 10, 1.5)});
    // The period runs from two days ago to two days ahead, so the present moment lies well inside
    // it.
    FinancialPeriod closed = FinancialPeriodDatabase::createPeriod(DateTime::now().addDays(2), false, {}, DateTime::now().addDays(-2));
    closed.status = QStringLiteral("closed");
    service->financialPeriodHelper->insertFinancialPeriod(closed);
    struct Case {
        const char* name;
        std::function<std::optional<Sell>()> run;
    } cases[] = {
        {"partial return", [&] { return giveBack(sale, {line("i1", "i1-u", 1, 10, 1.5)}); }},
        {"full return", [&] { return giveAllBack(sale); }},
        {"credit note", [&] { return credit(sale, {line("i1", "i1-u", 6, 1)}); }},
        {"debit note", [&] { return debit(sale, {line("i1", "i1-u", 6, 1)}); }},
    };
    const char* tables[] = {"sales", "sales_items", "stock_movements", "journal_entries", "journal_entry_lines", "sync_queue"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counted again for each case, so a row left behind is blamed on the document that left
        // it. The sync queue is among the tables, as a refused document must not be sent either.
        std::map<std::string, qint64> before;
        for (const char* t : tables) before[t] = count(t);
        const double stockBefore = itemQty("i1");
        const QString counter = storedSellCounter();
        // Without this, lastAlert could pass on a message left by the case before.
        alerts->shown.clear();
        EXPECT_FALSE(c.run());
        for (const char* t : tables) EXPECT_EQ(count(t), before[t]) << t;
        EXPECT_DOUBLE_EQ(itemQty("i1"), stockBefore);
        // The number is kept both in the database and on the device in memory, and both have to be
        // back at the old value.
        EXPECT_EQ(storedSellCounter(), counter);
        EXPECT_EQ(service->device->currentSell, counter);
        EXPECT_TRUE(lastAlert().contains(QStringLiteral("closed period"))) << lastAlert().toStdString();
    }
    EXPECT_EQ(books::leafTrialBalance(db()), 0);
}

TEST_F(SaleReturns, OneTransactionQueuedWithItsRowsAndNothingLeftOnFailure) {
    const Sell sale = sold({line("i2", "i2-u", 3, 10)});
    // The sale queued its own entry and movement; clearing them lets the counts of 1 below speak
    // for the return.
    clearQueue();
    const auto ret = giveBack(sale, {line("i2", "i2-u", 1, 10)});
    ASSERT_TRUE(ret);
    const QStringList queue = queued();
    EXPECT_TRUE(queue.contains(QStringLiteral("sales/%1/CREATE").arg(*ret->id))) << queue.join(" | ").toStdString();
    EXPECT_EQ(queue.filter(QStringLiteral("journal_entries")).size(), 1);
    EXPECT_EQ(queue.filter(QStringLiteral("stock_movements")).size(), 1);

    // A movement that cannot be written undoes the whole return and gives its number back.
    db().execute("CREATE TRIGGER no_in BEFORE INSERT ON stock_movements WHEN NEW.type = 'IN' BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    // The trigger stops IN movements alone, so the failure comes from restocking. These counts
    // already include the first return.
    const qint64 rows = count("sales"), lines = count("sales_items"), entries = count("journal_entries");
    EXPECT_FALSE(giveBack(sale, {line("i2", "i2-u", 1, 10)}));
    EXPECT_TRUE(lastAlert().startsWith(QStringLiteral("Error processing return: "))) << lastAlert().toStdString();
    EXPECT_EQ(count("sales"), rows);
    EXPECT_EQ(count("sales_items"), lines);
    EXPECT_EQ(count("journal_entries"), entries);
    // 3 were sold and 1 came back before the failure: 500 - 3 + 1 = 498.
    EXPECT_DOUBLE_EQ(itemQty("i2"), 498);
    EXPECT_EQ(storedSellCounter(), QStringLiteral("000000002"));
    EXPECT_EQ(service->device->currentSell, QStringLiteral("000000002"));
    // The returns that follow need to restock, so the trigger has to be gone first.
    db().execute("DROP TRIGGER no_in");

    // The same return id twice is stored once.
    const auto first = giveBack(sale, {line("i2", "i2-u", 1, 10)}, "again", QStringLiteral("ret-1"));
    // One piece is still returnable at this point, so the quantity check would let a second return
    // through. The repeated id is what stops it: the call gives back the stored return with its
    // number, and stock rises by 1 to 499, not by 2.
    const auto repeat = giveBack(sale, {line("i2", "i2-u", 1, 10)}, "again", QStringLiteral("ret-1"));
    ASSERT_TRUE(first && repeat);
    EXPECT_EQ(repeat->invoiceNo, first->invoiceNo);
    EXPECT_DOUBLE_EQ(itemQty("i2"), 499);
}

}  // namespace
}  // namespace korvi::test
