/*
 * Checks how a stored sale and its device turn into the e-invoice document that is reported. The
 * sale helper makes one fixed basket, with either sign, and the tests pass it to
 * ZatcaSaleDocument::reportInvoice and read the document back. The first test varies the sale type
 * and the buyer's VAT number, the second the sign of the amounts. The last needs no sale: it looks
 * at the seller's details taken from the device alone.
 */
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_crypto.h"
#include "korvi_shared/zatca/zatca_sale_document.h"
#include "tests/zatca/zatca_test_support.h"

#include <gtest/gtest.h>

using namespace korvi;

namespace {

// A sign of -1 negates quantities, the line discount, fees, tax and total, while unit prices and
// unit tax stay positive. The total is 24 + 4 of goods, + 10 − 2 of fees, + 4.8 of tax = 40.8, so
// changing one amount means working out tax and total again.
Sell sale(const QString& type, double sign) {
    Sell s;
    s.invoiceNo = QStringLiteral("000000150");
    s.type = type;
    s.createdAt = DateTime::fromCivil(2024, 3, 5, 9, 4, 5);
    s.items = {ztest::saleLine(QStringLiteral("قلم"), 3 * sign, 10, 1.5, 2 * sign), ztest::saleLine(QStringLiteral("خبز"), 1 * sign, 4, 0, 0)};
    s.fees = {ztest::saleFee(QStringLiteral("خدمة"), 10 * sign, 1.5 * sign, true, false),
              ztest::saleFee(QStringLiteral("خصم"), 2 * sign, 0.3 * sign, true, true)};
    s.tax = 4.8 * sign;  // 24 × 15 % + 10 × 15 % − 2 × 15 %; the bread is zero-rated
    s.total = 40.8 * sign;
    return s;
}

}  // namespace

TEST(ZatcaSaleDocument, KindReasonAndBuyerFollowTheSaleTypeAndVatNumber) {
    struct Case {
        QString type;
        std::optional<QString> buyerVat;
        InvoiceType kind;
        QString reason;
    };
    // The sale type picks invoice, credit note or debit note, and a buyer's VAT number turns
    // simplified into standard. A VAT number that is present but empty, as in the second row,
    // counts as none.
    const std::vector<Case> cases = {
        {"Cash", std::nullopt, InvoiceType::simplifiedInvoice, ""},
        {"Delayed", QString(), InvoiceType::simplifiedInvoice, ""},
        {"E-Payment", QStringLiteral("300000000000003"), InvoiceType::standardInvoice, ""},
        {"Return", std::nullopt, InvoiceType::simplifiedCreditNote, "Customer requested cancellation"},
        {"CreditNote", QStringLiteral("300000000000003"), InvoiceType::standardCreditNote,
         "Customer requested cancellation"},
        {"DebitNote", std::nullopt, InvoiceType::simplifiedDebitNote, "Additional charges"},
        {"DebitNote", QStringLiteral("300000000000003"), InvoiceType::standardDebitNote, "Additional charges"},
    };
    Device device;
    for (const auto& c : cases) {
        Sell s = sale(c.type, 1);
        s.customerTaxNo = c.buyerVat;
        s.customerName = QStringLiteral("شركة");
        const auto doc = ZatcaSaleDocument::reportInvoice(s, device, std::nullopt,
                                                          QStringLiteral("1111, King Fahd Rd, Olaya, Riyadh, 12211"),
                                                          QStringLiteral("u"), 9);
        EXPECT_EQ(doc->invoiceType, c.kind) << c.type.toStdString();
        // Every case has a customer name, yet a simplified invoice carries no buyer, so the name
        // alone is not enough. The notes carry one even without a VAT number.
        EXPECT_EQ(doc->customer.has_value(), c.kind != InvoiceType::simplifiedInvoice);
        if (const auto* note = dynamic_cast<const DBInvoice*>(doc.get())) {
            EXPECT_EQ(note->cancellation.reason, c.reason);
            EXPECT_EQ(note->cancellation.canceledSerialInvoiceNumber, "000000150");  // its own number
        }
        // The address arrives as one comma-separated text: the first part is the building, the
        // fourth the city and the fifth the postal code, without the blanks after the commas.
        if (doc->customer) {
            EXPECT_EQ(doc->customer->address.building, "1111");
            EXPECT_EQ(doc->customer->address.city, "Riyadh");
            EXPECT_EQ(doc->customer->address.postalZone, "12211");
        }
        // A device that holds no previous hash starts the chain at the fixed first value.
        EXPECT_EQ(doc->previousInvoiceHash, ZatcaSaleDocument::kFirstInvoiceHash);
        EXPECT_EQ(doc->invoiceCounter, 9);
        EXPECT_EQ(doc->issueDate, "2024-03-05");
        EXPECT_EQ(doc->issueTime, "09:04:05");
    }
    // The base64 is taken over the 64 hex characters of the digest, not over its 32 raw bytes,
    // which makes 88 characters instead of 44.
    EXPECT_EQ(ZatcaSaleDocument::kFirstInvoiceHash.toStdString(),
              zatca::base64Encode(zatca::toHex(zatca::sha256("0"))));
}

// Both passes must give the same positive figures: the kind of document tells a return from a
// sale, not the sign of its amounts.
TEST(ZatcaSaleDocument, ReturnIsSentWithPositiveAmountsAndItsXmlTotalsEqualWhatWasPaid) {
    for (const double sign : {1.0, -1.0}) {
        Sell s = sale(sign > 0 ? QStringLiteral("Cash") : QStringLiteral("Return"), sign);
        Device device;
        device.zatcaPih = QStringLiteral("cGloCg==");
        const auto doc = ZatcaSaleDocument::reportInvoice(s, device, QStringLiteral("000000140"), QString(),
                                                          QStringLiteral("u"), 1);
        ASSERT_EQ(doc->invoiceLines.size(), 2u);
        const InvoiceLine& first = doc->invoiceLines[0];
        EXPECT_EQ(first.quantity, "3.00");
        EXPECT_DOUBLE_EQ(first.discount, 2);
        // The discount counts per unit: 3 × (10 − 2) = 24. The rate below agrees with unit tax
        // over unit price, 1.5 / 10 = 15 %.
        EXPECT_DOUBLE_EQ(first.lineExtensionAmount, 24);
        EXPECT_DOUBLE_EQ(first.taxPercent, 15);
        EXPECT_DOUBLE_EQ(doc->invoiceLines[1].taxPercent, 0);
        EXPECT_DOUBLE_EQ(doc->taxAmount, 4.8);
        EXPECT_DOUBLE_EQ(doc->totalAmount, 40.8);
        EXPECT_EQ(doc->previousInvoiceHash, "cGloCg==");
        // The discount fee lowers the goods at each of their rates: one allowance per rate.
        ASSERT_EQ(doc->allowanceCharges.size(), 3u);
        EXPECT_TRUE(doc->allowanceCharges[0].chargeIndicator);
        EXPECT_FALSE(doc->allowanceCharges[1].chargeIndicator);
        EXPECT_FALSE(doc->allowanceCharges[2].chargeIndicator);
        EXPECT_DOUBLE_EQ(doc->allowanceCharges[1].taxPercent, 15);
        EXPECT_DOUBLE_EQ(doc->allowanceCharges[2].taxPercent, 0);
        // These totals are worked out from the document, so reaching 40.8 again shows that
        // splitting the discount over two rates loses nothing.
        const ZatcaDocTotals t = XmlUtil::computeDocTotals(*doc);
        EXPECT_DOUBLE_EQ(t.taxInclusiveAmount, 40.8);
        EXPECT_DOUBLE_EQ(t.taxAmount, 4.8);
        // Reached in the return pass; the original's number handed to reportInvoice takes the
        // place of the note's own.
        if (const auto* note = dynamic_cast<const DBInvoice*>(doc.get())) {
            EXPECT_EQ(note->cancellation.canceledSerialInvoiceNumber, "000000140");
        }
    }
}

// The shop's name and tax number stand in until the e-invoice columns are filled, and then those
// win. A column left unset, like the street, gives an empty text.
TEST(ZatcaSaleDocument, SellerComesFromTheEinvoiceColumnsWithFallbacks) {
    Device d;
    d.shopName = QStringLiteral("Shop");
    d.taxNo = QStringLiteral("300000000000003");
    d.zatcaBuilding = QStringLiteral("2322");
    d.zatcaCity = QStringLiteral("الرياض");
    Supplier s = ZatcaSaleDocument::reportSupplier(d);
    EXPECT_EQ(s.registrationName, "Shop");
    EXPECT_EQ(s.companyID, "300000000000003");
    EXPECT_EQ(s.location.plotIdentification, "2322");
    EXPECT_EQ(s.location.city, "الرياض");
    EXPECT_EQ(s.location.street, "");
    d.zatcaTradeName = QStringLiteral("Trade");
    d.zatcaTaxNo = QStringLiteral("399999999900003");
    s = ZatcaSaleDocument::reportSupplier(d);
    EXPECT_EQ(s.registrationName, "Trade");
    EXPECT_EQ(s.companyID, "399999999900003");
    // A missing name is nullopt while a missing VAT number is an empty string, so callers have to
    // test the two differently.
    EXPECT_FALSE(ZatcaSaleDocument::sellerName(Device{}).has_value());
    EXPECT_EQ(ZatcaSaleDocument::sellerVatNumber(Device{}), "");
}
