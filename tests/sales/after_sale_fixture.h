/*
 * Prepares a shop with two items and a customer account, and wraps the sale helper's calls so that
 * a test can sell, return, credit or debit in one line. A test usually gets a stored sale from
 * sold and passes it on to the wrappers, which refer to it by its id and hand back an empty
 * optional if no document was made. The remaining helpers inspect alerts and movements, change a
 * sale's age, or compare a finished document with its e-invoice lines.
 */
#pragma once
// The sale road with a sold basket to return or correct: an item sold by the piece and by the box
// of 12 (cost 2 a piece), a customer account, and short-hands for the after-sale documents.
#include "korvi_shared/models/record_io.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "korvi_shared/utils/money.h"
#include "tests/sales/sale_road_fixture.h"

#include <cmath>

namespace korvi::test {

class AfterSaleFixture : public SaleRoadFixture {
protected:
    void SetUp() override {
        SaleRoadFixture::SetUp();
        readyToSell();
        addItem("i1", "Cola", 500, {{"i1-u", 1, "", 2}, {"i1-box", 12}});
        addItem("i2", "Bread", 500);
        Account c = accountFromSeed({"12501", "Omar", "debtor", "budget", false, false, "125"});
        customerId = *service->accountHelper->createAccount(c)->id;
    }

    Sell sold(std::vector<SellItem> lines, const char* type = "Cash") {
        double total = 0, tax = 0, discount = 0;
        for (const SellItem& l : lines) {
            // Price, discount and VAT are per unit and multiplied by the quantity: 2 pieces at 10
            // with 1.5 VAT make a total of 23 and a VAT of 3.
            total += (l.price - l.discount + l.tax) * l.qty;
            tax += l.tax * l.qty;
            discount += l.discount * l.qty;
        }
        // The sums above have to be complete by now, because the lines are moved away here.
        Sell s = cashSale(std::move(lines), total, tax);
        s.discount = discount;
        s.type = QString::fromLatin1(type);
        // A sale on account: nothing is paid at the till, and the customer made in SetUp owes the
        // amount.
        if (s.type == QLatin1String("Delayed")) {
            s.cash = 0;
            s.customer = customerId;
            s.customerName = QStringLiteral("Omar");
        }
        auto stored = create(s);
        EXPECT_TRUE(stored);
        return *stored;
    }

    std::optional<Sell> giveBack(const Sell& original, std::vector<SellItem> lines, const QString& note = QStringLiteral("damaged"),
                                 std::optional<QString> id = std::nullopt) {
        return awaitBlocking(sales->processReturn(false, *original.id, note, std::move(lines), QStringLiteral("user-1"),
                                                  QStringLiteral("Cashier"), std::move(id)));
    }
    std::optional<Sell> giveAllBack(const Sell& original) {
        // The flag asks for the whole sale, so no lines are passed.
        return awaitBlocking(sales->processReturn(true, *original.id, QString(), {}, QStringLiteral("user-1"), QStringLiteral("Cashier")));
    }
    std::optional<Sell> credit(const Sell& original, std::vector<SellItem> lines, std::optional<QString> id = std::nullopt) {
        return awaitBlocking(sales->createCreditNote(std::move(lines), *original.id, QStringLiteral("price fix"),
                                                     QStringLiteral("user-1"), QStringLiteral("Cashier"), std::move(id)));
    }
    std::optional<Sell> debit(const Sell& original, std::vector<SellItem> lines) {
        return awaitBlocking(sales->createDebitNote(std::move(lines), *original.id, QStringLiteral("price fix"),
                                                    QStringLiteral("user-1"), QStringLiteral("Cashier")));
    }
    QString lastAlert() const { return alerts->shown.empty() ? QString() : alerts->shown.back().message; }
    void ageSale(const Sell& sale, qint64 seconds) {
        // Seconds become microseconds in 64 bits, as one hour is already 3,600,000,000. Only the
        // table row changes; the Sell held by the test keeps its old time.
        const DateTime then = DateTime::now().addMicros(-seconds * 1000000LL);
        db().execute("UPDATE sales SET createdAt = ? WHERE id = ?", Json::array({wr::date(then), sale.id->toStdString()}));
    }
    qint64 movements(const char* type) {
        // Counts over all items, so a test has to compare with the count before its own step.
        return db().queryValue("SELECT COUNT(*) FROM stock_movements WHERE type = ?", Json::array({type})).get<qint64>();
    }

    // A document after a sale as its e-invoice and its print carry it: each line's net and VAT
    // are that line's own amounts on the cent, and they add up to the stored total and VAT.
    static void expectLinesAddUp(const Sell& doc) {
        SCOPED_TRACE(doc.type.toStdString());
        auto charges = ZatcaSaleDocument::documentCharges(doc, true);
        const std::vector<InvoiceLine> lines = ZatcaSaleDocument::documentLines(doc, true, charges);
        // Stops here on a mismatch, since the loop uses one index for both lists.
        ASSERT_EQ(lines.size(), doc.items.size());
        double total = 0, vat = 0;
        for (size_t i = 0; i < lines.size(); ++i) {
            SellItem l = doc.items[i];
            // A document may store its quantities as negative, whereas the invoice lines are
            // compared as positive amounts.
            l.qty = std::fabs(l.qty);
            EXPECT_DOUBLE_EQ(lines[i].lineExtensionAmount, money::roundTo((l.price - l.discount) * l.qty)) << i;
            EXPECT_DOUBLE_EQ(lines[i].taxAmount.value_or(0), money::roundTo(l.taxAfterDisc() * l.qty)) << i;
            total += lines[i].lineExtensionAmount + lines[i].taxAmount.value_or(0);
            vat += lines[i].taxAmount.value_or(0);
        }
        // Each line is rounded before it is added: two lines of 1.004 give 2.00, not the 2.01 of
        // their unrounded sum. The last rounding only removes floating-point residue.
        EXPECT_DOUBLE_EQ(std::fabs(doc.total), money::roundTo(total));
        EXPECT_DOUBLE_EQ(std::fabs(doc.tax), money::roundTo(vat));
    }

    QString customerId;
};

}  // namespace korvi::test
