#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/documents/sell_invoice_a4.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvi;
using namespace korvi::test;

namespace {

const QString kQr = QStringLiteral("AQ/Zhdi32YUg2KfZhNmI2KfYrdipAg8zMDAxMjM0NTY3MDAwMDMDFDIwMjUtMDMtMDdUMjE6MDU6MDBaBAYyMDcuMDAFBTI3LjAw");

QString invoice(const DocSale& sale, const DocShop& shop = sampleShop(), const AddOnNames& names = {}) {
    const QMarginsF margins = InvoiceA4::marginsFromPrinter(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 8);
    return InvoiceA4::createSell(docFont(), shop, names, docFontRegular(), std::nullopt, margins, kQr, sale);
}

}  // namespace

TEST(DocumentsInvoiceA4, OneLineSimplifiedInvoiceOnOneA4Page) {
    TempAppSupport dir;
    const QString path = invoice(oneLineSale());
    keepForViewing(path, QStringLiteral("a4_one.pdf"));
    EXPECT_EQ(path, dir.file(QStringLiteral("invoice.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 595, 0.5);
    EXPECT_NEAR(info.height, 842, 0.5);
    const QString text = pdfText(path);
    for (const QString& part : {QStringLiteral("103.50"), QStringLiteral("180.00"), QStringLiteral("15%"),
                                QStringLiteral("27.00"), QStringLiteral("207.00"), QStringLiteral("فاتورة ضريبية مبسطة"),
                                QStringLiteral("2025/03/07"), QStringLiteral("000000042"), QStringLiteral("بيانات الدفع")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    EXPECT_EQ(readQr(path), kQr);
}

TEST(DocumentsInvoiceA4, LongSaleRepeatsTableHeaderAndRunningHeaderFromPageTwo) {
    TempAppSupport dir;
    const QString path = invoice(longSale(60));
    keepForViewing(path, QStringLiteral("a4_long.pdf"));
    ASSERT_GE(pdfInfo(path).pages, 2);
    const QString running = QStringLiteral("فاتورة ضريبية مبسطة — 000000042");
    const QString page1 = pdfText(path, 1), page2 = pdfText(path, 2);
    EXPECT_FALSE(page1.contains(running));
    EXPECT_TRUE(page2.contains(running)) << page2.toStdString();
    EXPECT_TRUE(page1.contains(QStringLiteral("قيمة الضريبة")));
    EXPECT_TRUE(page2.contains(QStringLiteral("قيمة الضريبة")));
}

TEST(DocumentsInvoiceA4, TotalsStackRows) {
    TempAppSupport dir;
    struct Case {
        const char* name;
        std::function<void(DocSale&)> change;
        QStringList present, absent;
    };
    const Case cases[] = {
        // Fully paid by card: nothing remains.
        {"card sale without paid", [](DocSale& s) { s.type = QStringLiteral("E-Payment"); s.cash = 0; s.ePayment = 207; },
         {QStringLiteral("المدفوع")}, {QStringLiteral("المتبقي")}},
        {"credit sale without paid", [](DocSale& s) { s.type = QStringLiteral("Delayed"); s.cash = 0; },
         {QStringLiteral("المتبقي")}, {QStringLiteral("المدفوع")}},
        {"part paid", [](DocSale& s) { s.paid = 100; }, {QStringLiteral("المدفوع"), QStringLiteral("107.00")}, {}},
        // Cash handed over beyond the total: the change given back, nothing still due.
        {"cash with change", [](DocSale& s) { s.paid = 250; },
         {QStringLiteral("المدفوع"), QStringLiteral("250.00"), QStringLiteral("الباقي للعميل"), QStringLiteral("43.00")},
         {QStringLiteral("المتبقي"), QStringLiteral("-43.00")}},
        {"fee and discount", [](DocSale& s) {
             s.total = 230; s.tax = 30; s.discount = 10; s.paid = 230;
             s.fees = {DocSaleFee{QStringLiteral("رسوم توصيل"), std::nullopt, 20}};
         }, {QStringLiteral("190.00"), QStringLiteral("10.00"), QStringLiteral("رسوم توصيل"), QStringLiteral("20.00"),
             QStringLiteral("30.00")}, {QStringLiteral("المتبقي")}},
        {"no discount", [](DocSale& s) { s.discount = 0; s.total = 207; }, {}, {QStringLiteral("الخصم")}},
            };
    for (const Case& c : cases) {
        DocSale sale = oneLineSale();
        c.change(sale);
        const QString text = pdfText(invoice(sale));
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << c.name << ": " << p.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << c.name << ": " << a.toStdString();
    }
    DocShop quiet = sampleShop();
    quiet.note = QStringLiteral("   ");
    quiet.taxPerc = 12.5;
    // The VAT row names the rate the lines carry.
    DocSale atTwelveAndAHalf = oneLineSale();
    atTwelveAndAHalf.items.front().tax = 12.5;
    atTwelveAndAHalf.tax = 22.5;
    atTwelveAndAHalf.total = 202.5;
    const QString text = pdfText(invoice(atTwelveAndAHalf, quiet));
    EXPECT_FALSE(text.contains(QStringLiteral("بيانات الدفع")));
    EXPECT_TRUE(text.contains(QStringLiteral("12.50")));
    EXPECT_TRUE(text.contains(QStringLiteral("مطعم الواحة")));  // no logo: the shop name stands in its place
}

TEST(DocumentsInvoiceA4, SecondInvoiceReplacesTheFirst) {
    TempAppSupport dir;
    DocSale first = oneLineSale();
    first.invoiceNo = QStringLiteral("000000001");
    DocSale second = oneLineSale();
    second.invoiceNo = QStringLiteral("000000002");
    const QString a = invoice(first), b = invoice(second);
    EXPECT_EQ(a, b);
    EXPECT_TRUE(pdfText(b).contains(QStringLiteral("000000002")));
    EXPECT_FALSE(pdfText(b).contains(QStringLiteral("000000001")));
}

TEST(DocumentsInvoiceA4, BuiltFromTheRecords) {
    TempAppSupport dir;
    Device device;
    device.companyName = QStringLiteral("شركة الواحة");
    device.shopName = QStringLiteral("مطعم الواحة");
    device.taxNo = QStringLiteral("300123456700003");
    device.taxPerc = 15;
    Sell sale;
    sale.invoiceNo = QStringLiteral("000000077");
    sale.type = QStringLiteral("DebitNote");
    sale.customerTaxNo = QStringLiteral("311111111100003");
    sale.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
    SellItem item;
    item.name = QStringLiteral("قهوة");
    item.qty = 2;
    item.price = 100;
    item.tax = 15;
    item.discount = 10;
    item.extras = {QStringLiteral("a1")};
    sale.items = {item};
    sale.tax = 27;
    sale.discount = 20;
    sale.total = 207;
    PosPrinter printer;
    printer.marginLeftMm = 10;
    const QMarginsF margins = InvoiceA4::marginsFromPrinter(printer, 8);
    EXPECT_NEAR(margins.left(), 28.3465, 1e-4);
    EXPECT_EQ(margins.top(), 8);
    const QString path = InvoiceA4::createSell(std::nullopt, device, {{QStringLiteral("a1"), QStringLiteral("هيل")}},
                                               docFontRegular(), std::nullopt, margins, kQr, sale,
                                               QStringLiteral("000000070"));
    const QString text = pdfText(path);
    // The note names the invoice it corrects.
    EXPECT_TRUE(text.contains(QStringLiteral("000000070")));
    for (const QString& part : {QStringLiteral("إشعار مدين"), QStringLiteral("000000077"), QStringLiteral("هيل"),
                                QStringLiteral("103.50"), QStringLiteral("207.00")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("مبسطة")));
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    EXPECT_EQ(readQr(path), kQr);
}

// A weighed quantity keeps its three decimals, so that quantity × price gives the line printed.
TEST(DocumentsInvoiceA4, AWeighedQuantityPrintsWithItsThreeDecimals) {
    TempAppSupport dir;
    DocSale sale = oneLineSale();
    sale.items = {line(QStringLiteral("لحم"), 1.235, 89.90, 0, 0, QStringLiteral("كجم"))};
    sale.discount = 0;
    sale.tax = 0;
    sale.total = 111.03;
    sale.cash = 111.03;
    const QString text = pdfText(invoice(sale));
    EXPECT_TRUE(text.contains(QStringLiteral("1.235"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1.24"))) << text.toStdString();

    // A Latin unit reads after its figure, as "1.235 kg".
    sale.items = {line(QStringLiteral("Minced meat"), 1.235, 89.90, 0, 0, QStringLiteral("kg"))};
    const QVector<PdfWord> words = pdfWords(invoice(sale));
    const PdfWord* figure = findWord(words, QStringLiteral("1.235"));
    const PdfWord* unit = findWord(words, QStringLiteral("kg"));
    ASSERT_TRUE(figure && unit);
    EXPECT_LT(figure->x0, unit->x0);
}

// A weighed row charged in cents from its price without VAT prints the unit price it was charged
// at, so that 1.235 × the price shown is the 111.02 beside it.
TEST(DocumentsInvoiceA4, AWeighedRowsUnitPriceMultipliesToItsTotal) {
    TempAppSupport dir;
    DocSale sale = oneLineSale();
    const double net = 89.90 / 1.15;
    sale.items = {line(QStringLiteral("لحم"), 1.235, net, net * 0.15, 0, QStringLiteral("كجم"))};
    sale.discount = 0;
    sale.tax = 14.48;
    sale.total = sale.cash = 111.02;
    const QString text = pdfText(invoice(sale));
    EXPECT_TRUE(text.contains(QStringLiteral("89.895"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("89.90"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("111.02"))) << text.toStdString();
}
