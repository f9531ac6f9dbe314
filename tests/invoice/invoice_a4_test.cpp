/*
 * Prints sales as A4 invoices and reads the PDFs back: a one-line sale must fit one page with its
 * figures and QR code, and a long one must carry its headings over to page two. Both go through
 * one helper, which fixes the margins and the QR text, and both need the temporary directory in
 * place first.
 */
#include "korvi_shared/utils/invoice/invoice_a4.h"
#include "korvi_shared/utils/invoice/sell_invoice_a4.h"
#include "tests/invoice/doc_fixtures.h"
#include "tests/invoice/pdf_probe.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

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
    // A4 is 210 × 297 mm, which is 595.3 × 841.9 points.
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
    // Stops the test if the sale fits on one page, as page two is read below.
    ASSERT_GE(pdfInfo(path).pages, 2);
    // Title and number joined by a dash form the running header. The first page may show the two
    // parts apart, but not this joined string.
    const QString running = QStringLiteral("فاتورة ضريبية مبسطة — 000000042");
    const QString page1 = pdfText(path, 1), page2 = pdfText(path, 2);
    EXPECT_FALSE(page1.contains(running));
    EXPECT_TRUE(page2.contains(running)) << page2.toStdString();
    EXPECT_TRUE(page1.contains(QStringLiteral("قيمة الضريبة")));
    EXPECT_TRUE(page2.contains(QStringLiteral("قيمة الضريبة")));
}
