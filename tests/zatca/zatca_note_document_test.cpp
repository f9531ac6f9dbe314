// The e-invoice of a return or note, signed as it is reported: it says the reason the cashier
// gave, the way its money moves (the corrected sale's tender) and the kind its invoice was
// reported as, whatever the sale row's buyer became since.
#include "tests/sales/after_sale_fixture.h"

#include "korvi_shared/zatca/zatca_einvoice_store.h"
#include "tests/zatca/gateway_double.h"
#include "tests/zatca/zatca_validator.h"

#include <QRegularExpression>

namespace korvi::test {
namespace {

// Stores a sale, corrects it with a return, credit note or debit note, signs the resulting
// document and reads the signed XML back with regular expressions. Both tests follow that path:
// paid() puts the sale in the database, the sales service makes the correction from the sale's id,
// and signedOf() obtains the e-invoice through a store on the same database. Because that database
// is shared, the order of signing and row changes matters. The tests are skipped when there is no
// e-invoice test material.
class ZatcaNoteDocuments : public AfterSaleFixture {
protected:
    void SetUp() override {
        AfterSaleFixture::SetUp();
        if (ztest::dataDir().empty()) GTEST_SKIP() << "no e-invoice test material";
        // Card payments need the e-payment account.
        service->accountHelper->createAccount(accountFromSeed({"12102", "E-payment", "debtor", "budget", false, false, "121"}));
    }

    // The document's e-invoice as the store signs it for its report.
    ZatcaEInvoice signedOf(const Sell& doc) {
        // Only a document that corrects another has an invoiceId, so a plain sale is signed with
        // no referenced number. The corrected sale must already be stored, since its number is
        // read from there.
        std::optional<QString> referenced;
        if (doc.invoiceId) referenced = sales->findSale(*doc.invoiceId)->invoiceNo;
        ZatcaEInvoiceStore store(db());
        return store.obtain(doc, ztest::gatewayDevice(), referenced, doc.address.value_or(QString()));
    }
    // The one line is 2 units at 100 plus 15 VAT each, hence the fixed total of 230 with 30 VAT.
    // Cash and card are meant to add up to 230, except for "Delayed", where both are 0.
    Sell paid(const char* tender, double cash, double card, std::optional<QString> buyerVat = std::nullopt) {
        Sell s = cashSale({line("i1", "i1-u", 2, 100, 15)}, 230, 30);
        s.type = QString::fromLatin1(tender);
        s.cash = cash;
        s.ePayment = card;
        if (s.type == QLatin1String("Delayed")) {
            s.customer = customerId;
            s.customerName = QStringLiteral("Omar");
        }
        // Runs after the Delayed branch, so a buyer with a VAT number replaces the name set there.
        if (buyerVat) {
            s.customerTaxNo = buyerVat;
            s.customerName = QStringLiteral("شركة الاختبار");
        }
        auto stored = create(s);
        EXPECT_TRUE(stored) << lastAlert().toStdString();
        return stored.value_or(Sell{});
    }
    // Returns the first capture group of each match in document order, so a pattern needs exactly
    // that group. No match gives an empty list.
    static QStringList all(const QString& xml, const char* pattern) {
        QStringList out;
        auto it = QRegularExpression(QString::fromLatin1(pattern)).globalMatch(xml);
        while (it.hasNext()) out << it.next().captured(1);
        return out;
    }
};

}  // namespace

TEST_F(ZatcaNoteDocuments, ANoteSaysTheReasonGivenAndHowItsMoneyMoves) {
    enum Kind { creditNote, debitNote, refund };
    struct Case {
        const char* tender;
        double cash, card;
        Kind kind;
        const char* reason;
        QStringList means;
    };
    // The tender's name alone does not settle the expected codes: "Dual" paid 100 and 130 expects
    // two, while "Dual" paid 230 and 0 expects just the cash row's code.
    const Case cases[] = {
        {"Cash", 230, 0, creditNote, "toner back", {"10"}},
        {"E-Payment", 0, 230, creditNote, "سعر خاطئ", {"48"}},
        {"E-Payment", 0, 230, refund, "damaged", {"48"}},
        {"Dual", 100, 130, debitNote, "price fix", {"10", "48"}},
        {"Dual", 230, 0, creditNote, "price fix", {"10"}},
        {"Delayed", 0, 0, creditNote, "wrong size", {"30"}},
        {"Delayed", 0, 0, debitNote, "delivery", {"30"}},
    };
    std::vector<std::string> documents;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tender) + " " + c.reason);
        const Sell sale = paid(c.tender, c.cash, c.card);
        const QString reason = QString::fromUtf8(c.reason);
        std::optional<Sell> note;
        if (c.kind == refund) {
            note = giveBack(sale, {line("i1", "i1-u", 1, 100, 15)}, reason);
        } else if (c.kind == creditNote) {
            // Both notes change the price of the 2 units by 10 plus 1.5 VAT, 23 in all, whereas
            // the refund gives back one whole unit.
            note = awaitBlocking(sales->createCreditNote({line("i1", "i1-u", 2, 10, 1.5)}, *sale.id, reason,
                                                         QStringLiteral("user-1"), QStringLiteral("Cashier")));
        } else {
            note = awaitBlocking(sales->createDebitNote({line("i1", "i1-u", 2, 10, 1.5)}, *sale.id, reason,
                                                        QStringLiteral("user-1"), QStringLiteral("Cashier")));
        }
        ASSERT_TRUE(note);
        const ZatcaEInvoice e = signedOf(*note);
        EXPECT_EQ(all(e.signedXml, "<cbc:PaymentMeansCode>([^<]*)<"), c.means) << e.signedXml.toStdString();
        // The reason is expected once per payment means, so the split "Dual" debit note must carry
        // "price fix" twice.
        EXPECT_EQ(all(e.signedXml, "<cbc:InstructionNote>([^<]*)<"), QStringList(c.means.size(), reason));
        documents.push_back(e.signedXml.toStdString());
    }
    // The documents are validated together after the loop, and only the rule checked below can
    // fail the test; other findings are not asserted.
    const QString findings = ztest::validatorFindingsOfXml(documents);
    // Simplified documents: no buyer element of no length.
    EXPECT_FALSE(findings.contains(QLatin1String("BR-KSA-F-06-C24"))) << findings.toStdString();
}

// The kind is the one stored when the invoice was signed: a buyer's VAT number given or taken
// off the sale row afterwards changes nothing.
TEST_F(ZatcaNoteDocuments, ANoteTakesTheKindItsInvoiceWasReportedAs) {
    struct Case {
        std::optional<QString> vatWhenSold;
        std::optional<QString> vatLater;
        bool standard;
    };
    // The buyer's number is in turn removed, replaced and added after the sale.
    const Case cases[] = {
        {QStringLiteral("300000000000003"), std::nullopt, true},
        {QStringLiteral("300000000000003"), QStringLiteral("311111111111113"), true},
        {std::nullopt, QStringLiteral("300000000000003"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vatWhenSold.value_or("none").toStdString() + " then " + c.vatLater.value_or("none").toStdString());
        const Sell sale = paid("Cash", 230, 0, c.vatWhenSold);
        // This must come before the update below: signing here is what stores the invoice's kind
        // while the row still has its original buyer.
        EXPECT_EQ(signedOf(sale).standard, c.standard);
        // A default Json binds as null, which takes the number off the row. The notes are then
        // created from the sale's id, not from the unchanged copy in memory.
        db().execute("UPDATE sales SET customerTaxNo = ? WHERE id = ?",
                     Json::array({c.vatLater ? Json(c.vatLater->toStdString()) : Json(), sale.id->toStdString()}));
        for (int credit = 0; credit < 2; ++credit) {
            const auto note = credit ? awaitBlocking(sales->createCreditNote({line("i1", "i1-u", 2, 10, 1.5)}, *sale.id,
                                                                            QStringLiteral("price fix"), QStringLiteral("user-1"),
                                                                            QStringLiteral("Cashier")))
                                     : awaitBlocking(sales->createDebitNote({line("i1", "i1-u", 2, 10, 1.5)}, *sale.id,
                                                                           QStringLiteral("price fix"), QStringLiteral("user-1"),
                                                                           QStringLiteral("Cashier")));
            ASSERT_TRUE(note);
            const ZatcaEInvoice e = signedOf(*note);
            EXPECT_EQ(e.standard, c.standard) << credit;
            // Comparing with a one-entry list also requires the type code to appear exactly once.
            EXPECT_EQ(all(e.signedXml, "<cbc:InvoiceTypeCode name=\"([0-9]+)\""),
                      QStringList{c.standard ? "0100000" : "0200000"})
                << credit;
        }
    }
}

}  // namespace korvi::test
