/*
 * Renders receipts with Invoice80 and checks what the finished PDF holds: its text, its page size
 * and its QR code. A test usually takes the one-line sample sale, changes a few fields, renders it
 * through receipt() and searches the extracted text. Tests that render create a temporary app
 * support directory first, because the receipt is saved there. The last test renders nothing and
 * checks the unit price rounding alone. QR checks are skipped where no reader is available.
 */
#include "korvi_shared/documents/doc_format.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice80_kit.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvi;
using namespace korvi::test;

namespace {

// Treated as plain text here: receipt() passes it on for printing, and the first test expects the
// same characters back from the page.
const QString kQr = QStringLiteral("AQ/Zhdi32YUg2KfZhNmI2KfYrdipAg8zMDAxMjM0NTY3MDAwMDMDFDIwMjUtMDMtMDdUMjE6MDU6MDBaBAYyMDcuMDAFBTI3LjAw");

// The defaults give the plainest receipt: sample shop, no order number, no phone, no add-on names.
// The argument order differs from that of createSell, which takes the phone before the shop.
QString receipt(const DocSale& sale, const DocShop& shop = sampleShop(), bool orderNumbersOn = false,
                std::optional<int> orderNo = std::nullopt, std::optional<QString> phone = std::nullopt,
                AddOnNames names = {}) {
    return Invoice80::createSell(riyalSvg(Qt::black), phone, shop, names, docFont(), std::nullopt, orderNumbersOn, kQr,
                                 sale, orderNo);
}

bool has(const QString& text, const QString& part) { return text.contains(part); }

}  // namespace

TEST(DocumentsReceipt80, OneLineSaleIsOneNarrowPageWithItsFiguresAndQr) {
    TempAppSupport dir;
    const QString path = receipt(oneLineSale());
    keepForViewing(path, QStringLiteral("receipt80.pdf"));
    // The receipt is saved under a fixed name in the app support directory.
    EXPECT_EQ(path, dir.file(QStringLiteral("invoice.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    // 80 mm is 80 * 72 / 25.4 = 226.8 points, hence the half point of tolerance.
    EXPECT_NEAR(info.width, 227, 0.5);
    const QString text = pdfText(path);
    // The figures tie together: 2 × 115.00 = 230.00, less 23.00 is 207.00 with VAT; and 200.00 -
    // 20.00 + 27.00 gives the same 207.00.
    for (const QString& part : {QStringLiteral("2025/03/07 09:05 PM"), QStringLiteral("207.00"), QStringLiteral("115.00"), QStringLiteral("230.00"), QStringLiteral("-23.00"), QStringLiteral("200.00"),
                                QStringLiteral("27.00"), QStringLiteral("20.00"), QStringLiteral("Simplified Tax Invoice"),
                                QStringLiteral("عميل نقدي"), QStringLiteral("000000042"), QStringLiteral("نقدي")})
        EXPECT_TRUE(has(text, part)) << part.toStdString() << "\n" << text.toStdString();
    // Comes last so that a machine without a QR reader still runs the checks on size and text.
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    EXPECT_EQ(readQr(path), kQr);
}

TEST(DocumentsReceipt80, LongReceiptStaysOnePageAndGrows) {
    TempAppSupport dir;
    // The short receipt is measured before the long one is rendered, so its file need not survive
    // the second call.
    const double shortHeight = pdfInfo(receipt(oneLineSale())).height;
    const QString path = receipt(longSale(200));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 227, 0.5);
    // Each further line adds a row of at least one line of print.
    EXPECT_GT(info.height, shortHeight + 199 * 15);
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("480.70")));  // the last line's total
}

TEST(DocumentsReceipt80, RowsShownByTheSale) {
    TempAppSupport dir;
    // One variation of the sample: `change` edits the sale or the shop, then each text in
    // `present` must be on the receipt and none in `absent` may be.
    struct Case {
        const char* name;
        std::function<void(DocSale&, DocShop&)> change;
        QStringList present, absent;
    };
    const Case cases[] = {
        {"customer with VAT number", [](DocSale& s, DocShop&) {
             // A VAT number turns the simplified invoice into a full one. "Tax Invoice" is also
             // part of "Simplified Tax Invoice", so it is the absence of "Simplified" that proves
             // the change.
             s.customerName = QStringLiteral("مؤسسة النور");
             s.customerTaxNo = QStringLiteral("311111111100003");
         }, {QStringLiteral("Tax Invoice"), QStringLiteral("311111111100003"), QStringLiteral("مؤسسة النور")},
         {QStringLiteral("Simplified"), QStringLiteral("عميل نقدي")}},
        // An empty VAT number counts as none: the sale stays simplified.
        {"empty customer VAT number", [](DocSale& s, DocShop&) { s.customerTaxNo = QString(); },
         {QStringLiteral("Simplified Tax Invoice")}, {}},
        {"no tax", [](DocSale& s, DocShop&) { s.tax = 0; },
         {QStringLiteral("Discount"), QStringLiteral("Total")}, {QStringLiteral("227.00"), QStringLiteral("27.00")}},
        {"total zero", [](DocSale& s, DocShop&) { s.total = 0; s.tax = 0; s.discount = 0; }, {}, {QStringLiteral("الإجمالي")}},
        {"dual tender", [](DocSale& s, DocShop&) { s.type = QStringLiteral("Dual"); s.cash = 7; s.ePayment = 200; },
         {QStringLiteral("E-Payment"), QStringLiteral("مزدوج"), QStringLiteral("7.00")}, {}},
        {"return", [](DocSale& s, DocShop&) { s.type = QStringLiteral("Return"); }, {QStringLiteral("إرجاع")},
         {QStringLiteral("E-Payment")}},
        {"table, waiter and fee", [](DocSale& s, DocShop&) {
             s.tableName = QStringLiteral("T7");
             s.waiterName = QStringLiteral("سالم");
             // The fee of 12.5 must print with two decimals, as 12.50.
             s.fees = {DocSaleFee{QStringLiteral("رسوم خدمة"), QStringLiteral("Service"), 12.5}};
         }, {QStringLiteral("الطاولة"), QStringLiteral("T7"), QStringLiteral("سالم"), QStringLiteral("Service"),
             QStringLiteral("12.50")}, {}},
        {"no contacts, no shop VAT, no address", [](DocSale&, DocShop& shop) {
             // Each optional part of the shop's heading is emptied, and neither its label nor its
             // value may remain.
             shop.contacts = {};
             shop.taxNo = QString();
             shop.address.reset();
         }, {}, {QStringLiteral("Contacts"), QStringLiteral("300123456700003"), QStringLiteral("الرياض")}},
    };
    for (const Case& c : cases) {
        // Each case starts from new samples, so one case's edits cannot leak into the next.
        DocSale sale = oneLineSale();
        DocShop shop = sampleShop();
        c.change(sale, shop);
        const QString text = pdfText(receipt(sale, shop));
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << c.name << ": " << p.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << c.name << ": " << a.toStdString();
    }
}

// The same sale is printed with order numbers on and off. The order type and the number's label
// appear only when they are on, although the sale itself has not changed.
TEST(DocumentsReceipt80, OrderNumbersAndPhone) {
    TempAppSupport dir;
    const QString on = pdfText(receipt(oneLineSale(), sampleShop(), true, 31, QStringLiteral("0555000111")));
    EXPECT_TRUE(on.contains(QStringLiteral("DINE IN")));
    EXPECT_TRUE(on.contains(QStringLiteral("Order No")));
    EXPECT_TRUE(on.contains(QStringLiteral("31")));
    EXPECT_TRUE(on.contains(QStringLiteral("0555000111")));
    const QString off = pdfText(receipt(oneLineSale()));
    EXPECT_FALSE(off.contains(QStringLiteral("DINE IN")));
    EXPECT_FALSE(off.contains(QStringLiteral("Order No")));
}

// An e-invoice's QR code is long; its modules stay at least half a millimetre, so the receipt's
// code reads at 100 dpi, the resolution of a phone's view of a roll of paper.
TEST(DocumentsInvoice80, ALongQrCodeReadsAtOneHundredDpi) {
    // The whole test rests on reading the code, so it is skipped before anything is rendered.
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    TempAppSupport dir;
    QString longQr;
    // Adds base 36 numbers ("0", then 7919 as "63z") until there are at least 640 characters. A
    // piece has at most four, so the length ends between 640 and 643 and is the same on every run.
    for (int i = 0; longQr.size() < 640; ++i) longQr += QString::number(i * 7919 % 100000, 36);
    const QString path = Invoice80::createSell(riyalSvg(Qt::black), std::nullopt, sampleShop(), {}, docFont(), std::nullopt, false,
                                               longQr, oneLineSale());
    // PDF units are 1/72 inch, so a scale of 100 / 72 draws the page at 100 dpi.
    EXPECT_EQ(readQr(path, 0, 100.0 / 72), longQr);
}

namespace {

// The first amount on the line of `text` that holds `label`.
QString amountOnLineOf(const QString& text, const QString& label) {
    // Takes an optional minus, digits with grouping commas and exactly two decimals, such as
    // "1,234.50" or "-23.00"; a bare quantity does not match.
    static const QRegularExpression amount(QStringLiteral("-?[\\d,]+\\.\\d\\d"));
    // Only the first line holding the label is searched. The result is empty both when the label
    // is missing and when its line has no amount, and the tests below use that to show that a row
    // is not printed.
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(label)) return amount.match(line).captured(0);
    return {};
}

}  // namespace

// What the customer handed over and the change print under the total of a cash sale; the line
// reads unit price × quantity, then its discount, adding up to the line's total.
TEST(DocumentsReceipt80, ACashSalePrintsWhatWasHandedOverAndTheChange) {
    TempAppSupport dir;
    DocSale sale = oneLineSale();
    // The total is 207, so 250 handed over leaves 43.00 in change.
    sale.paid = 250;
    const QString text = pdfText(receipt(sale));
    EXPECT_EQ(amountOnLineOf(text, QStringLiteral("Paid")), QStringLiteral("250.00")) << text.toStdString();
    EXPECT_EQ(amountOnLineOf(text, QStringLiteral("Change")), QStringLiteral("43.00")) << text.toStdString();
    // The extracted text runs from left to right across a right-to-left row: total, unit price,
    // quantity. The multiline option lets ^ match at the start of each line and not just of the
    // whole text.
    static const QRegularExpression row(QStringLiteral("^\\s*230\\.00\\s+115\\.00\\s+2\\s"), QRegularExpression::MultilineOption);
    EXPECT_TRUE(row.match(text).hasMatch()) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("-23.00"))) << text.toStdString();

    sale.paid = 207;  // the exact amount: nothing to give back
    const QString exact = pdfText(receipt(sale));
    EXPECT_EQ(amountOnLineOf(exact, QStringLiteral("Paid")), QStringLiteral("207.00"));
    EXPECT_EQ(amountOnLineOf(exact, QStringLiteral("Change")), QString());
    sale.type = QStringLiteral("E-Payment");
    // With no amount handed over on an electronic payment, the row for it must disappear.
    sale.paid.reset();
    EXPECT_EQ(amountOnLineOf(pdfText(receipt(sale)), QStringLiteral("Paid")), QString());
}

// A row's unit price times its quantity gives the row's total as printed beside them.
TEST(DocumentsReceipt80, ARowsUnitPriceMultipliesToItsTotal) {
    // Dividing the VAT out and multiplying it back in gives a price that carries floating point
    // error, as real line prices do.
    const double weighedNet = 89.90 / 1.15;
    const struct {
        double unitPrice, qty;
        qint64 rowCents;  // the row's total as its line's cents make it
        const char* printed;
    } cases[] = {
        {weighedNet * 1.15, 1.235, 11102, "89.895"},  // 1.235 × 89.90 would be 111.03
        {11.50, 3, 3450, "11.50"},
        {1234.5, 1, 123450, "1,234.50"},
        {2.00, 0.333, 66, "1.98"},  // two decimals are enough when they multiply back
    };
    // Rounding the price alone is not enough. 2.00 × 0.333 rounds to 67 cents where the row says
    // 66, so 1.98 is printed; 89.895 × 1.235 gives 111.02, which needs a third decimal.
    for (const auto& c : cases) {
        const QString shown = printedUnitPrice(c.unitPrice, c.qty, c.rowCents);
        EXPECT_EQ(shown, QString::fromLatin1(c.printed)) << c.qty;
        EXPECT_EQ(std::llround(QString(shown).remove(QLatin1Char(',')).toDouble() * c.qty * 100), c.rowCents) << c.qty;
    }
}
