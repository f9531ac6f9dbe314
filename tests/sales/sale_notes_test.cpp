// Credit and debit notes: price corrections that post revenue and VAT and never touch stock.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_shared/sales/sales_corrections.h"
#include "korvi_shared/zatca/xml_element.h"
#include "korvi_shared/zatca/xml_util.h"
#include "tests/zatca/zatca_validator.h"

namespace korvi::test {
namespace {

// In these tests a line reads item, unit, quantity, price, VAT per piece and discount per piece.
// For a note the price is the correction per piece and not the new price.
class SaleNotes : public AfterSaleFixture {};

TEST_F(SaleNotes, CreditNoteOnACashSaleReversesRevenueAndVatOnly) {
    const Sell sale = sold({line("i1", "i1-u", 10, 20, 3)});
    // Taken after the sale, which moved stock itself, so the comparisons at the end see the note's
    // effect alone.
    const double stock = itemQty("i1");
    const qint64 moves = count("stock_movements");
    // 10 pieces sold at 20 each, corrected down by 10 a piece: net 100, VAT 15.
    const auto note = credit(sale, {line("i1", "i1-u", 10, 10, 1.5)});
    ASSERT_TRUE(note);
    EXPECT_EQ(note->type, QStringLiteral("CreditNote"));
    EXPECT_DOUBLE_EQ(note->total, 115);
    EXPECT_DOUBLE_EQ(note->tax, 15);
    EXPECT_DOUBLE_EQ(*note->paid, 115);
    EXPECT_DOUBLE_EQ(note->cash, 0);
    EXPECT_DOUBLE_EQ(note->items.at(0).qty, 10);
    EXPECT_EQ(note->items.at(0).extras, QStringList{QStringLiteral("price fix")});
    // The entry must balance: 100 of revenue and 15 of VAT against 115 from the till. A line with
    // no note text ends in a space.
    EXPECT_EQ(entryOf(*note), QStringList({"Dr 422 100 ", "Dr 216 15 VAT reversal", "Cr 12101 115 "}));
    EXPECT_DOUBLE_EQ(itemQty("i1"), stock);
    EXPECT_EQ(count("stock_movements"), moves);
}

// A note is the sum of its lines' own cents: 9.67 + 1.45 VAT + 4.00, where the unrounded sum
// of the same lines is 15.114.
TEST_F(SaleNotes, ACreditNoteIsTheSumOfItsLinesCents) {
    // A price that holds 15 % VAT, taken apart: 89.90 / 1.15 never ends in whole cents, which is
    // what makes the rounding matter here.
    const double price = 89.90 / 1.15;
    const Sell sale = sold({line("i2", "i2-u", 1.235, price, price * 0.15), line("i1", "i1-u", 3, 44.99)});
    // Worked through: 1.235 × 7.826 is 9.665, so 9.67; its VAT 1.4498 becomes 1.45; 3 × 1.333 is
    // 3.999, so 4.00. Together they make 15.12, and the revenue line takes 9.67 + 4.00 = 13.67.
    const auto note = credit(sale, {line("i2", "i2-u", 1.235, 9 / 1.15, 9 / 1.15 * 0.15), line("i1", "i1-u", 3, 1.333)});
    ASSERT_TRUE(note);
    EXPECT_DOUBLE_EQ(note->total, 15.12);
    EXPECT_DOUBLE_EQ(note->tax, 1.45);
    expectLinesAddUp(*note);
    EXPECT_EQ(entryOf(*note), QStringList({"Dr 422 13.67 ", "Dr 216 1.45 VAT reversal", "Cr 12101 15.12 "}));
}

TEST_F(SaleNotes, DebitNoteOnACreditSaleChargesTheCustomer) {
    // Sold on credit, so the customer's account starts at the 500 of this sale and the debit
    // note's 115 brings it to 615.
    const Sell sale = sold({line("i2", "i2-u", 10, 50)}, "Delayed");
    const double stock = itemQty("i2");
    const auto note = debit(sale, {line("i2", "i2-u", 10, 10, 1.5)});
    ASSERT_TRUE(note);
    EXPECT_DOUBLE_EQ(note->total, 115);
    EXPECT_DOUBLE_EQ(*note->paid, 0);
    EXPECT_EQ(note->customer, sale.customer);
    EXPECT_EQ(entryOf(*note), QStringList({"Dr 12501 115 ", "Cr 421 100 ", "Cr 216 15 VAT"}));
    EXPECT_DOUBLE_EQ(storedBalance("12501"), 615);
    EXPECT_DOUBLE_EQ(itemQty("i2"), stock);

    // A credit note of the same sale credits the customer back.
    const auto back = credit(sale, {line("i2", "i2-u", 10, 5)});
    ASSERT_TRUE(back);
    // The corrected lines carry no VAT, so the entry has no VAT line at all instead of one with
    // zero.
    EXPECT_EQ(entryOf(*back), QStringList({"Dr 422 50 ", "Cr 12501 50 "}));
}

// A note on a note moves money where the sale itself was paid: the till for a cash sale, the
// customer for a credit sale; never the debtors' group.
TEST_F(SaleNotes, ANoteOnANoteIsPaidTheWayItsSaleWas) {
    struct Case {
        const char* saleType;
        QString account;
    } cases[] = {{"Cash", "12101"}, {"Delayed", "12501"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.saleType);
        const Sell sale = sold({line("i2", "i2-u", 10, 50)}, c.saleType);
        const auto creditNote = credit(sale, {line("i2", "i2-u", 10, 5)});
        ASSERT_TRUE(creditNote);
        // Ten pieces raised by 2 give 20 net and 3 VAT, so 23 moves on the sale's own account.
        const auto onCredit = debit(*creditNote, {line("i2", "i2-u", 10, 2, 0.3)});
        ASSERT_TRUE(onCredit) << lastAlert().toStdString();
        EXPECT_EQ(entryOf(*onCredit), QStringList({"Dr " + c.account + " 23 ", "Cr 421 20 ", "Cr 216 3 VAT"}));
        // One step further from the sale: a debit note on a debit note on a credit note. The
        // payment account has to be found through the whole chain, not just from the document
        // directly before.
        const auto onDebit = debit(*onCredit, {line("i2", "i2-u", 1, 1)});
        ASSERT_TRUE(onDebit) << lastAlert().toStdString();
        EXPECT_EQ(entryOf(*onDebit), QStringList({"Dr " + c.account + " 1 ", "Cr 421 1 "}));
    }
    // Looked at once after both cases, so a posting to the group by any of their notes would show.
    EXPECT_EQ(count("journal_entry_lines WHERE accountNo = '125'"), 0);
}

TEST_F(SaleNotes, WhichDocumentsMayBeCorrected) {
    const Sell sale = sold({line("i2", "i2-u", 4, 10)});
    const auto creditNote = credit(sale, {line("i2", "i2-u", 4, 1)});
    const auto debitNote = debit(sale, {line("i2", "i2-u", 4, 1)});
    const auto ret = giveBack(sale, {line("i2", "i2-u", 1, 10)});
    ASSERT_TRUE(creditNote && debitNote && ret);
    // What a credit and a debit are expected to do on each kind of document: a note can still be
    // raised by a debit note, while a return takes neither.
    struct Case {
        const char* name;
        const Sell* original;
        bool creditAccepted, debitAccepted;
    } cases[] = {
        {"credit note", &*creditNote, false, true},
        {"debit note", &*debitNote, false, true},
        {"return", &*ret, false, false},
    };
    for (const Case& c : cases) {
        // The correction is half a unit on one piece, small enough that a refusal comes from the
        // document's type and not from the amount. The alert is read before the next call, which
        // may raise one of its own.
        EXPECT_EQ(bool(credit(*c.original, {line("i2", "i2-u", 1, 0.5)})), c.creditAccepted) << c.name;
        if (!c.creditAccepted) {
            EXPECT_TRUE(lastAlert().startsWith(QStringLiteral("Cannot create credit note for this transaction type"))) << c.name;
        }
        EXPECT_EQ(bool(debit(*c.original, {line("i2", "i2-u", 1, 0.5)})), c.debitAccepted) << c.name;
        if (!c.debitAccepted) {
            EXPECT_TRUE(lastAlert().startsWith(QStringLiteral("Cannot create debit note for return transaction"))) << c.name;
        }
    }
}

TEST_F(SaleNotes, CreditsOfOneSaleAreBoundedTogether) {
    const Sell sale = sold({line("i2", "i2-u", 10, 10)});  // 100
    ASSERT_TRUE(giveBack(sale, {line("i2", "i2-u", 4, 10)}));  // 40 back
    ASSERT_TRUE(credit(sale, {line("i2", "i2-u", 10, 5)}));     // 50 more
    // 40 returned and 50 credited leave 10 of the 100. The 15 asked for here is refused, and the
    // refusal must use up nothing, as the 10 that follows has to fit exactly.
    EXPECT_FALSE(credit(sale, {line("i2", "i2-u", 10, 1.5)}));  // 15 would pass the sale's 100
    EXPECT_TRUE(lastAlert().startsWith(QStringLiteral("Credit amount cannot exceed original sale total")));
    EXPECT_TRUE(credit(sale, {line("i2", "i2-u", 10, 1)}));

    struct Case {
        const char* name;
        SellItem line;
        QString message;
    } cases[] = {
        {"new price below zero", line("i2", "i2-u", 1, 10.5), "Price adjustment for i2 exceeds its sold price"},
        {"negative adjustment", line("i2", "i2-u", 1, -2), "Price adjustment for i2 must be positive"},
        {"item not sold", line("i1", "i1-u", 1, 0.5), "Item i1 not found in original sale"},
    };
    // A fresh sale with all of its 100 left, so the refusals below come from the checks on the
    // lines and not from the bound on the sale.
    const Sell other = sold({line("i2", "i2-u", 10, 10)});
    for (const Case& c : cases) {
        EXPECT_FALSE(credit(other, {c.line})) << c.name;
        EXPECT_TRUE(lastAlert().startsWith(c.message)) << c.name << ": " << lastAlert().toStdString();
    }
    // A note without lines is refused with its own message, not stored as a note of zero.
    EXPECT_FALSE(credit(other, {}));
    EXPECT_EQ(lastAlert(), QStringLiteral("Credit note must have price adjustments"));
    EXPECT_FALSE(debit(other, {line("i2", "i2-u", 0, 1)}));
    EXPECT_EQ(lastAlert(), QStringLiteral("Item i2 quantity must be positive"));
}

TEST_F(SaleNotes, ACreditNoteGivesBackNoMoreThanTheLineAndTheSaleStillHold) {
    // A zero-rated 100.00 and a 15 % item at 10.00 (VAT 1.50).
    const Sell sale = sold({line("i1", "i1-u", 1, 100), line("i2", "i2-u", 1, 10, 1.5)});
    // Takes the whole second line, 10.00 and its VAT of 1.50. The sale as a whole still holds 100.
    ASSERT_TRUE(credit(sale, {line("i2", "i2-u", 1, 10, 1.5)}));
    int accepted = 0;
    // Each try asks for 11.50, which the sale's remaining 100 would allow. What refuses it is the
    // bound on the line and the bound on the VAT, and both messages are expected in the same
    // alert.
    for (int i = 0; i < 8; ++i) accepted += bool(credit(sale, {line("i2", "i2-u", 1, 10, 1.5)}));
    EXPECT_EQ(accepted, 0);
    EXPECT_TRUE(lastAlert().contains(QStringLiteral("Credit VAT cannot exceed the VAT left on the sale: 0.00")))
        << lastAlert().toStdString();
    EXPECT_TRUE(lastAlert().contains(QStringLiteral("Credit for i2 cannot exceed what is left of it: 0.00 and VAT 0.00")))
        << lastAlert().toStdString();
    // The zero-rated line still has its own net to correct.
    EXPECT_FALSE(credit(sale, {line("i1", "i1-u", 1, 60), line("i1", "i1-u", 1, 50)}));
    // Two lines of one item count together: the first takes 60 of the 100, so the second finds 40
    // and asks for 50. The note is refused whole, and the 60 alone still fits afterwards.
    EXPECT_TRUE(lastAlert().contains(QStringLiteral("Credit for i1 cannot exceed what is left of it: 40.00 and VAT 0.00")))
        << lastAlert().toStdString();
    ASSERT_TRUE(credit(sale, {line("i1", "i1-u", 1, 60)}));
    // The sale's VAT less its notes stays at zero or above, and so does its account.
    EXPECT_EQ(db().queryValue("SELECT ROUND(SUM(CASE type WHEN 'CreditNote' THEN -tax ELSE tax END), 2) FROM sales")
                  .get<double>(),
              0);
    // A return after the notes gives back what the line still holds, no VAT the notes took.
    const auto back = giveBack(sale, {line("i2", "i2-u", 1, 10, 1.5)});
    // Either outcome is accepted, a refusal or a stored return; what is pinned is that a stored
    // one carries no VAT.
    if (back) {
        EXPECT_DOUBLE_EQ(back->tax, 0) << "VAT given back twice";
    }
}

TEST_F(SaleNotes, AReturnCappedByEarlierCreditsIsWrittenFromItsOwnLines) {
    struct Case {
        const char* name;
        std::vector<SellItem> sold, credited;
        // What is left to give back, written as positive figures; the return itself stores them
        // negative. In the untaxed case 300 + 300 were sold and 297 credited, which leaves 303.
        double refund, vat;
    } cases[] = {
        {"untaxed", {line("i1", "i1-u", 2, 150), line("i2", "i2-u", 3, 100)}, {line("i2", "i2-u", 3, 99)}, 303, 0},
        // 15 % with a line discount: 287.50 sold (VAT 37.50), 138.00 credited (VAT 18.00).
        {"taxed, discounted",
         {line("i1", "i1-u", 2, 100, 15, 5), line("i2", "i2-u", 3, 20, 3)},
         {line("i1", "i1-u", 2, 60, 9)},
         149.50, 19.50},
        // A zero-rated line beside a 15 % line whose VAT a note already gave back in full.
        {"VAT credited in full",
         {line("i1", "i1-u", 1, 100), line("i2", "i2-u", 1, 10, 1.5)},
         {line("i2", "i2-u", 1, 10, 1.5)},
         100, 0},
    };
    std::vector<Sell> documents;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // In the discounted case the discount is per piece and lowers the VAT too: 2 × 95 is 190
        // with VAT 28.50, and the second line adds 60 with VAT 9. That makes 287.50, and 149.50
        // after the credit.
        const Sell sale = sold(c.sold);
        ASSERT_TRUE(credit(sale, c.credited));
        // Asks for the sale back after part of its money has already been credited, so the return
        // has to be capped below what was sold.
        const auto back = giveAllBack(sale);
        ASSERT_TRUE(back);
        EXPECT_DOUBLE_EQ(back->total, -c.refund);
        EXPECT_DOUBLE_EQ(back->tax, -c.vat);
        // The lines carry the cap at their own rates: no allowance is made up to meet the total.
        expectLinesAddUp(*back);
        // Lines are compared by position, so the return has to keep the order of the sale. The cap
        // may lower a line's amounts but not its VAT rate.
        for (size_t i = 0; i < back->items.size(); ++i)
            EXPECT_DOUBLE_EQ(back->items[i].taxPerc(), c.sold[i].taxPerc()) << i;
        // The return goes through the same XML the dispatch would need, naming the sale's invoice
        // number as the document it refers to.
        const auto doc = ZatcaSaleDocument::reportInvoice(*back, Device{}, sale.invoiceNo, QString(), QStringLiteral("u"), 1);
        const std::string xml = prettyDocument(XmlUtil::generateZATCAXml(*doc, ztest::testSupplier()));
        EXPECT_EQ(xml.find("rounding"), std::string::npos) << xml;
        // Collected over the cases, so the validator gets all the returns in a single call after
        // the loop.
        documents.push_back(*back);
        // What is left of the sale is nothing.
        const SalesHelper::GiveBack left = sales->remainingToGiveBack(sale);
        EXPECT_EQ(left.amount, 0);
        EXPECT_EQ(left.vat, 0);
    }
    ztest::validatorFindings(documents);
}

TEST_F(SaleNotes, SameNoteIdIsStoredOnce) {
    const Sell sale = sold({line("i2", "i2-u", 2, 10)});
    const auto first = credit(sale, {line("i2", "i2-u", 2, 1)}, QStringLiteral("cn-1"));
    // The bound on the sale would let a second note of 2 through, so it is the repeated id that
    // stops it. The caller gets the stored note back with its first number, and the count stays at
    // the sale and one note.
    const auto again = credit(sale, {line("i2", "i2-u", 2, 1)}, QStringLiteral("cn-1"));
    ASSERT_TRUE(first && again);
    EXPECT_EQ(again->invoiceNo, first->invoiceNo);
    EXPECT_EQ(count("sales"), 2);
}

TEST_F(SaleNotes, ExtensionCapsTheCreditWithItsOwnTotal) {
    struct Case {
        std::vector<SellItem> lines;
        double total;
    } cases[] = {
        {{}, 0},
        {{line("i2", "i2-u", 2, 10, 1.5, 0)}, 21.5},
        {{line("i2", "i2-u", 2, 10, 1.5, 1), line("i2", "i2-u", 1, 3, 0, 0)}, 23.5},
    };
    // Here VAT and discount are taken once per line, not per piece: 2 × 10 + 1.5 gives 21.5, and 2
    // × 10 + 1.5 − 1 plus 3 gives 23.5. No lines give 0.
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(EnhancedSalesExtension::calculateTotalWithTax(c.lines), c.total);

    const Sell sale = sold({line("i2", "i2-u", 2, 10)});  // 20
    EnhancedSalesExtension extension(*service);
    // This road reports an excess by throwing, where the helper used in the tests above returns
    // nothing and raises an alert.
    try {
        // By the extension's own total this is 21.5 against a sale of 20, so it has to be refused.
        awaitBlocking(extension.createCreditNote({line("i2", "i2-u", 2, 10, 1.5)}, *sale.id, "", "user-1", "Cashier"));
        ADD_FAILURE() << "a credit above the sale was accepted";
    } catch (const CreditExceedsSaleError& e) {
        EXPECT_STREQ(e.what(), "Credit amount cannot exceed original sale total");
    }
    // Just the sale: the refused note left no row behind. The smaller note that follows, 2 × 5, is
    // stored at 10.
    EXPECT_EQ(count("sales"), 1);
    const auto note = awaitBlocking(extension.createCreditNote({line("i2", "i2-u", 2, 5)}, *sale.id, "", "user-1", "Cashier"));
    ASSERT_TRUE(note);
    EXPECT_DOUBLE_EQ(note->total, 10);
}

}  // namespace
}  // namespace korvi::test
