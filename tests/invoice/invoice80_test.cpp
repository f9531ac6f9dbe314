/*
 * Prints a one-line sale on the narrow receipt, then opens the resulting PDF with the probe
 * helpers and checks page count, width, text and QR code. The temporary directory has to exist
 * before the receipt is made, because the file is expected inside it as invoice.pdf.
 */
#include "korvi_shared/utils/invoice/invoice80.h"
#include "korvi_shared/utils/invoice/invoice80_kit.h"
#include "tests/invoice/doc_fixtures.h"
#include "tests/invoice/pdf_probe.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;

namespace {

const QString kQr = QStringLiteral("AQ/Zhdi32YUg2KfZhNmI2KfYrdipAg8zMDAxMjM0NTY3MDAwMDMDFDIwMjUtMDMtMDdUMjE6MDU6MDBaBAYyMDcuMDAFBTI3LjAw");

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
    EXPECT_EQ(path, dir.file(QStringLiteral("invoice.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    // A roll 80 mm wide is 80 / 25.4 × 72 = 226.8 points, hence 227 give or take half a point.
    EXPECT_NEAR(info.width, 227, 0.5);
    const QString text = pdfText(path);
    for (const QString& part : {QStringLiteral("2025/03/07 09:05 PM"), QStringLiteral("207.00"), QStringLiteral("90.00"), QStringLiteral("200.00"),
                                QStringLiteral("27.00"), QStringLiteral("20.00"), QStringLiteral("Simplified Tax Invoice"),
                                QStringLiteral("عميل نقدي"), QStringLiteral("000000042"), QStringLiteral("نقدي")})
        EXPECT_TRUE(has(text, part)) << part.toStdString() << "\n" << text.toStdString();
    // The QR check comes last because GTEST_SKIP leaves the test at once; the text checks above
    // have run by then, with or without a reader.
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    EXPECT_EQ(readQr(path), kQr);
}
