/*
 * Checks how invoices and notes built in memory are turned into totals, XML and JSON. Each test
 * builds its documents from the shared header, line, buyer and supplier helpers, passes them to
 * XmlUtil or toJson, and compares the result with values worked out by hand. Totals are compared
 * as numbers, element order as lists of names, and layout as fragments of the indented text, so a
 * change in indentation or decimals fails here too. The tests share no state and can run in any
 * order.
 */
#include "korvi_shared/zatca/xml_util.h"
#include "korvi_shared/zatca/zatca_amounts.h"
#include "tests/zatca/zatca_test_support.h"

#include <gtest/gtest.h>

using namespace korvi;
using ztest::header;
using ztest::line;

namespace {

// Lists direct children only, in document order and with repeats kept, so comparing the result
// checks order and count at once.
std::vector<std::string> childNames(const XmlElement& e) {
    std::vector<std::string> out;
    for (const auto& c : e.children()) out.push_back(c.name());
    return out;
}

// `nth` counts from 0 among children of that name: the && reaches nth-- only on a name match, so
// other children do not use it up. The result refers into `e`, so the tree must be kept in a
// variable for as long as the reference is used.
const XmlElement& child(const XmlElement& e, const std::string& name, int nth = 0) {
    for (const auto& c : e.children())
        if (c.name() == name && nth-- == 0) return c;
    // Throwing instead of returning null lets calls be nested without checks; the test framework
    // reports the exception, with both names, as a failure.
    throw std::runtime_error("no " + name + " in " + e.name());
}

// The reason, the cancelled invoice's number and the payment method are each read back by the
// tests below: cash appears as code 10 in the XML and as 0 in the JSON.
InvoiceCancellation cancellation() {
    return InvoiceCancellation{QStringLiteral("Customer requested cancellation"), QStringLiteral("000000041"),
                               ZATCAPaymentMethods::cash};
}

}  // namespace

// Rounding happens at two levels: each line's net to two decimals, then VAT once on each group's
// sum. Lines and charges fall into one group when they share category and percent.
TEST(ZatcaInvoiceXml, TotalsRoundPerLineAndPerGroupInTheOrderGroupsAreMet) {
    struct Case {
        std::vector<InvoiceLine> lines;
        std::vector<InvoiceAllowanceCharge> charges;
        std::vector<std::tuple<std::string, double, double, double>> groups;  // category, percent, taxable, vat
        // `lineExtension` covers the lines alone, while `taxable` also takes in document charges
        // and allowances; the last case tells them apart, 100 against 109.
        double taxable, vat, total, lineExtension;
    };
    // First case: 0.005 is written as 0.01 twice, so the net is 0.02 and VAT 0.003 rounds to 0.00.
    // Second: 2 × 50 plus 3 × (10 − 2.5) is 122.5, whose VAT of 18.375 becomes 18.38; the
    // zero-rated 10 brings the total to 132.5 + 18.38 = 150.88. Third: `true` marks a charge and
    // `false` an allowance, so 100 + 10 − 5 is 105 with VAT 15.75, and the zero-rated delivery of
    // 4 opens a group no line has, giving 109 + 15.75 = 124.75.
    const std::vector<Case> cases = {
        // Each line is written as 0.01: the totals are those of the written lines.
        {{line("1", 1, 0.005, 0, 15), line("2", 1, 0.005, 0, 15)}, {}, {{"S", 15, 0.02, 0.00}}, 0.02, 0.00, 0.02,
         0.02},
        {{line("1", 2, 50, 0, 15), line("2", 1, 10, 0, 0), line("3", 3, 10, 2.5, 15)},
         {},
         {{"S", 15, 122.5, 18.38}, {"Z", 0, 10, 0}},
         132.5, 18.38, 150.88, 132.5},
        {{line("1", 2, 50, 0, 15)},
         {{true, QStringLiteral("Service"), 10, 15}, {false, QStringLiteral("Discount"), 5, 15},
          {true, QStringLiteral("Delivery"), 4, 0}},
         {{"S", 15, 105, 15.75}, {"Z", 0, 4, 0}},
         109, 15.75, 124.75, 100},
    };
    for (const auto& c : cases) {
        const SimplifiedInvoice inv(header(), c.lines, c.charges, QStringLiteral("2024-03-05"));
        const ZatcaDocTotals t = XmlUtil::computeDocTotals(inv);
        // Has to stop the test on a mismatch, as the loop below indexes both lists by the same
        // position. That also pins the order: a group stands where its first line or charge was
        // met.
        ASSERT_EQ(t.groups.size(), c.groups.size());
        for (size_t i = 0; i < c.groups.size(); ++i) {
            const auto& [category, percent, taxable, vat] = c.groups[i];
            EXPECT_EQ(t.groups[i].second.category, category);
            EXPECT_EQ(t.groups[i].second.percent, percent);
            // Amounts are sums of binary fractions, so they are compared to within a few units in
            // the last place; the percent is only carried through and must match exactly.
            EXPECT_DOUBLE_EQ(t.groups[i].second.taxableAmount, taxable);
            EXPECT_DOUBLE_EQ(t.groups[i].second.taxAmount, vat);
        }
        EXPECT_DOUBLE_EQ(t.taxableAmount, c.taxable);
        EXPECT_DOUBLE_EQ(t.taxAmount, c.vat);
        EXPECT_DOUBLE_EQ(t.taxInclusiveAmount, c.total);
        EXPECT_DOUBLE_EQ(t.lineExtensionAmount, c.lineExtension);
    }
}

TEST(ZatcaInvoiceXml, LinePriceDiscountAndTaxElements) {
    // The first line nets 2 × (10 − 2.5) = 15.00 with VAT 2.25, so 17.25 with tax. Its name has
    // spaces at both ends and a run inside, which must come out trimmed and reduced to one. The
    // second line is zero-rated and has no discount, so its price block must close right after the
    // base quantity, with no allowance.
    const SimplifiedInvoice inv(header(), {line("1", 2, 10, 2.5, 15, QStringLiteral("  قلم   أزرق ")),
                                           line("2", 1, 10, 0, 0)},
                                {}, QStringLiteral("2024-03-05"));
    const std::string xml = prettyDocument(XmlUtil::generateZATCAXml(inv, ztest::testSupplier()));
    // Each fragment must appear unbroken, which proves that its elements are neighbours at that
    // depth; the order of the fragments among themselves is not checked. Net prices carry fourteen
    // decimals and the other amounts two, except the prepaid amount, a bare 0.
    for (const char* expected : {
             "        <cbc:InvoicedQuantity unitCode=\"PCE\">2.00</cbc:InvoicedQuantity>\n"
             "        <cbc:LineExtensionAmount currencyID=\"SAR\">15.00</cbc:LineExtensionAmount>\n"
             "        <cac:TaxTotal>\n"
             "            <cbc:TaxAmount currencyID=\"SAR\">2.25</cbc:TaxAmount>\n"
             "            <cbc:RoundingAmount currencyID=\"SAR\">17.25</cbc:RoundingAmount>\n"
             "        </cac:TaxTotal>\n"
             "        <cac:Item>\n"
             "            <cbc:Name>قلم أزرق</cbc:Name>\n"
             "            <cac:ClassifiedTaxCategory>\n"
             "                <cbc:ID>S</cbc:ID>\n"
             "                <cbc:Percent>15</cbc:Percent>\n",
             "        <cac:Price>\n"
             "            <cbc:PriceAmount currencyID=\"SAR\">7.50000000000000</cbc:PriceAmount>\n"
             "            <cbc:BaseQuantity unitCode=\"PCE\">1</cbc:BaseQuantity>\n"
             "            <cac:AllowanceCharge>\n"
             "                <cbc:ChargeIndicator>false</cbc:ChargeIndicator>\n"
             "                <cbc:AllowanceChargeReason>discount</cbc:AllowanceChargeReason>\n"
             "                <cbc:Amount currencyID=\"SAR\">2.50</cbc:Amount>\n"
             "                <cbc:BaseAmount currencyID=\"SAR\">10.00</cbc:BaseAmount>\n"
             "            </cac:AllowanceCharge>\n"
             "        </cac:Price>\n",
             "                <cbc:ID>Z</cbc:ID>\n"
             "                <cbc:Percent>0</cbc:Percent>\n",
             "            <cbc:PriceAmount currencyID=\"SAR\">10.00000000000000</cbc:PriceAmount>\n"
             "            <cbc:BaseQuantity unitCode=\"PCE\">1</cbc:BaseQuantity>\n"
             "        </cac:Price>\n",
             "        <cac:TaxSubtotal>\n"
             "            <cbc:TaxableAmount currencyID=\"SAR\">15.00</cbc:TaxableAmount>\n"
             "            <cbc:TaxAmount currencyID=\"SAR\">2.25</cbc:TaxAmount>\n"
             "            <cac:TaxCategory>\n"
             "                <cbc:ID schemeAgencyID=\"6\" schemeID=\"UN/ECE 5305\">S</cbc:ID>\n"
             "                <cbc:Percent>15</cbc:Percent>\n"
             "                <cac:TaxScheme>\n"
             "                    <cbc:ID schemeAgencyID=\"6\" schemeID=\"UN/ECE 5153\">VAT</cbc:ID>\n"
             "                </cac:TaxScheme>\n"
             "            </cac:TaxCategory>\n"
             "        </cac:TaxSubtotal>\n"
             "        <cac:TaxSubtotal>\n"
             "            <cbc:TaxableAmount currencyID=\"SAR\">10.00</cbc:TaxableAmount>\n",
             "    <cac:LegalMonetaryTotal>\n"
             "        <cbc:LineExtensionAmount currencyID=\"SAR\">25.00</cbc:LineExtensionAmount>\n"
             "        <cbc:TaxExclusiveAmount currencyID=\"SAR\">25.00</cbc:TaxExclusiveAmount>\n"
             "        <cbc:TaxInclusiveAmount currencyID=\"SAR\">27.25</cbc:TaxInclusiveAmount>\n"
             "        <cbc:PrepaidAmount currencyID=\"SAR\">0</cbc:PrepaidAmount>\n"
             "        <cbc:PayableAmount currencyID=\"SAR\">27.25</cbc:PayableAmount>\n"
             "    </cac:LegalMonetaryTotal>\n"})
        EXPECT_NE(xml.find(expected), std::string::npos) << expected;
}

TEST(ZatcaInvoiceXml, DocumentOrderOfInvoicesAndNotes) {
    // Names that stand twice are meant: two document references and two tax totals are written for
    // each document.
    const std::vector<std::string> invoiceOrder = {
        "cbc:ProfileID", "cbc:ID", "cbc:UUID", "cbc:IssueDate", "cbc:IssueTime", "cbc:InvoiceTypeCode",
        "cbc:DocumentCurrencyCode", "cbc:TaxCurrencyCode", "cac:AdditionalDocumentReference",
        "cac:AdditionalDocumentReference", "cac:AccountingSupplierParty", "cac:AccountingCustomerParty",
        "cac:Delivery", "cac:TaxTotal", "cac:TaxTotal", "cac:LegalMonetaryTotal", "cac:InvoiceLine"};
    // A note differs from an invoice in three places: the billing reference comes before the
    // document references, payment means stand where an invoice has its delivery, and an allowance
    // or charge follows because the notes below are given a fee.
    const std::vector<std::string> noteOrder = {
        "cbc:ProfileID", "cbc:ID", "cbc:UUID", "cbc:IssueDate", "cbc:IssueTime", "cbc:InvoiceTypeCode",
        "cbc:DocumentCurrencyCode", "cbc:TaxCurrencyCode", "cac:BillingReference", "cac:AdditionalDocumentReference",
        "cac:AdditionalDocumentReference", "cac:AccountingSupplierParty", "cac:AccountingCustomerParty",
        "cac:PaymentMeans", "cac:AllowanceCharge", "cac:TaxTotal", "cac:TaxTotal", "cac:LegalMonetaryTotal",
        "cac:InvoiceLine"};
    const std::vector<InvoiceLine> lines = {line("1", 1, 10, 0, 15)};
    const Supplier s = ztest::testSupplier();
    // `name` is the expected first attribute of the type code element and `code` its text. `order`
    // points at one of the two lists above, which outlive the cases.
    struct Case {
        std::unique_ptr<BaseInvoice> doc;
        std::string name, code;
        const std::vector<std::string>* order;
    };
    // Filled by push_back because a Case owns its document through a unique_ptr and cannot be
    // copied out of an initializer list.
    std::vector<Case> cases;
    cases.push_back({std::make_unique<SimplifiedInvoice>(header(), lines, std::vector<InvoiceAllowanceCharge>{},
                                                         QStringLiteral("2024-03-05")),
                     "0200000", "388", &invoiceOrder});
    // The name tells standard (0100000) from simplified (0200000), and the code tells the kind:
    // 388 for an invoice, 381 for a credit note, 383 for a debit note.
    cases.push_back({std::make_unique<StandardInvoice>(header(), ztest::testBuyer(), lines,
                                                       std::vector<InvoiceAllowanceCharge>{}, QStringLiteral("2024-03-05")),
                     "0100000", "388", &invoiceOrder});
    const std::vector<InvoiceAllowanceCharge> fee = {{true, QStringLiteral("Service"), 1, 15}};
    cases.push_back({std::make_unique<SimplifiedCreditNoteInvoice>(header(), ztest::testBuyer(), lines, fee,
                                                                   cancellation()),
                     "0200000", "381", &noteOrder});
    cases.push_back({std::make_unique<StandardDebitNoteInvoice>(header(), ztest::testBuyer(), lines, fee,
                                                                cancellation()),
                     "0100000", "383", &noteOrder});
    for (const auto& c : cases) {
        const XmlElement root = XmlUtil::generateZATCAXml(*c.doc, s);
        EXPECT_EQ(childNames(root), *c.order) << c.code;
        const XmlElement& type = child(root, "cbc:InvoiceTypeCode");
        EXPECT_EQ(*type.text(), c.code);
        EXPECT_EQ(type.attributes().at(0).second, c.name);
        // child() returns the first of the two references. All the documents are built from the
        // same header(), so the same 7 is expected in each.
        const XmlElement& icv = child(root, "cac:AdditionalDocumentReference");
        EXPECT_EQ(*child(icv, "cbc:UUID").text(), "7");
    }
    // Index 2 is the credit note, the third case pushed; keep it there when adding cases, since an
    // invoice has no billing reference and child() would throw.
    const XmlElement note = XmlUtil::generateZATCAXml(*cases[2].doc, s);
    EXPECT_EQ(*child(child(child(note, "cac:BillingReference"), "cac:InvoiceDocumentReference"), "cbc:ID").text(),
              "000000041");
    EXPECT_EQ(*child(child(note, "cac:PaymentMeans"), "cbc:InstructionNote").text(), "Customer requested cancellation");
    EXPECT_EQ(*child(child(note, "cac:PaymentMeans"), "cbc:PaymentMeansCode").text(), "10");
}

// A simplified document names only what is known of its buyer, never an empty element; a
// standard one writes the whole buyer block.
TEST(ZatcaInvoiceXml, ASimplifiedDocumentWritesNoEmptyBuyerElement) {
    Supplier bare;  // every seller value empty
    Customer named;  // a walk-in buyer whose name and city the cashier typed
    named.registrationName = QStringLiteral("سالم");
    named.address.city = QStringLiteral("جدة");
    // With no buyer at all, the party shrinks to its legal entity holding the default cash
    // customer name, without an address block.
    const SimplifiedInvoice invoice(header(), {}, {}, QStringLiteral("2024-03-05"));
    // Only the city is set, so street, building, district and postal code must be left out. The
    // country is never set here either, yet SA is written, as it is for the empty buyer below.
    const SimplifiedCreditNoteInvoice note(header(), named, {line("1", 1, 10, 0, 15)}, {}, cancellation());
    // The same empty values in a standard document must keep their elements, each written as an
    // opening and a closing tag.
    const StandardInvoice standard(header(), Customer{}, {line("1", 1, 10, 0, 15)}, {}, QStringLiteral("2024-03-05"));
    const struct {
        const BaseInvoice* doc;
        const char* party;  // the buyer's party as written
    } cases[] = {
        {&invoice,
         "        <cac:Party>\n"
         "            <cac:PartyLegalEntity>\n"
         "                <cbc:RegistrationName>عميل نقدي</cbc:RegistrationName>\n"
         "            </cac:PartyLegalEntity>\n"
         "        </cac:Party>\n"},
        {&note,
         "        <cac:Party>\n"
         "            <cac:PostalAddress>\n"
         "                <cbc:CityName>جدة</cbc:CityName>\n"
         "                <cac:Country>\n"
         "                    <cbc:IdentificationCode>SA</cbc:IdentificationCode>\n"
         "                </cac:Country>\n"
         "            </cac:PostalAddress>\n"
         "            <cac:PartyLegalEntity>\n"
         "                <cbc:RegistrationName>سالم</cbc:RegistrationName>\n"
         "            </cac:PartyLegalEntity>\n"
         "        </cac:Party>\n"},
        {&standard,
         "        <cac:Party>\n"
         "            <cac:PostalAddress>\n"
         "                <cbc:StreetName></cbc:StreetName>\n"
         "                <cbc:BuildingNumber></cbc:BuildingNumber>\n"
         "                <cbc:CitySubdivisionName></cbc:CitySubdivisionName>\n"
         "                <cbc:CityName></cbc:CityName>\n"
         "                <cbc:PostalZone></cbc:PostalZone>\n"
         "                <cac:Country>\n"
         "                    <cbc:IdentificationCode>SA</cbc:IdentificationCode>\n"
         "                </cac:Country>\n"
         "            </cac:PostalAddress>\n"
         "            <cac:PartyTaxScheme>\n"
         "                <cbc:CompanyID></cbc:CompanyID>\n"},
    };
    for (const auto& c : cases) {
        const std::string xml = prettyText(XmlUtil::generateZATCAXml(*c.doc, bare));
        // The customer element is put in front so that a match cannot come from the seller's
        // party. For the standard document the text ends at the company id, so what follows in
        // that block is not checked here.
        EXPECT_NE(xml.find(std::string("    <cac:AccountingCustomerParty>\n") + c.party), std::string::npos) << xml;
        // The supplier is empty too, so this covers empty elements across the whole document, not
        // just in the buyer block.
        EXPECT_EQ(xml.find("/>"), std::string::npos) << "a canonical rewrite would expand it";
    }
}

// The JSON form has its own conventions, apart from the XML: enum values appear as a qualified
// name or as an index, and some keys are in snake case, so renaming a key or reordering an enum
// shows up here.
TEST(ZatcaInvoiceXml, MapFormOfTheModel) {
    const SimplifiedInvoice simplified(header(), {}, {}, QStringLiteral("2024-03-05"));
    const Json s = simplified.toJson();
    // A simplified invoice without a buyer has a null customer.
    EXPECT_TRUE(s["customer"].is_null());
    // The array check matters because empty() is also true for null; an invoice without lines must
    // give [] and not null.
    EXPECT_TRUE(s["invoiceLines"].is_array() && s["invoiceLines"].empty());
    EXPECT_EQ(s["invoiceType"], "InvoiceType.simplifiedInvoice");
    EXPECT_EQ(s["actualDeliveryDate"], "2024-03-05");
    EXPECT_FALSE(s.contains("profileID"));
    const StandardDebitNoteInvoice note(header(), ztest::testBuyer(), {line("1", 1, 10, 0, 15)}, {}, cancellation());
    const Json n = note.toJson();
    // Cash is stored as 0 here, while the XML of the same cancellation carries payment code 10.
    EXPECT_EQ(n["cancellation"]["payment_method"], 0);
    EXPECT_EQ(n["cancellation"]["canceled_serial_invoice_number"], "000000041");
    EXPECT_EQ(n["customer"]["address"]["countryCode"], "SA");
    // line() is given no unit in this test, so PCE is a default, the same unit that the XML writes
    // beside quantities.
    EXPECT_EQ(n["invoiceLines"][0]["unitCode"], "PCE");
}
