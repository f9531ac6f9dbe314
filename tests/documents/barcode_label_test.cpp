/*
 * Builds barcode labels as PDFs and checks their font sizes, symbology, fields and whether the
 * bars can be read back. Text checks work on the extracted page text, while the scanning checks
 * render the page to grey pixels and hand them to a barcode reader. The reader is optional: its
 * code is compiled under KORVI_HAVE_ZXING, and the tests built on it skip without one. The last
 * test ties the parts together, asking for the smallest size a code may have, printing at that
 * size and decoding at two printer densities.
 */
#include "korvi_shared/documents/invoice80.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/support/test_env.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;
using Kind = platform::BarcodeSymbol::Kind;

namespace {

// Takes the width before the height, while createBarcode takes the height first, with the price
// between them. Both are doubles, so a swap would compile and print a turned label.
QString labelPdf(const QString& barcode, int copies = 1, double widthCm = 5, double heightCm = 3, double price = 12.5,
                 std::optional<QDate> production = QDate(2025, 3, 1), std::optional<QDate> expiry = QDate(2025, 4, 1)) {
    return Invoice80::createBarcode(barcode, QStringLiteral("Oasis"), copies, QString(), expiry, docFont(), heightCm, price,
                                    widthCm, QStringLiteral("Tea"), production);
}

#ifdef KORVI_HAVE_ZXING
// The first linear barcode on the page: its format name and text.
std::pair<QString, QString> readLinear(const QString& path) {
    // Eight pixels to the point give narrow bars plenty of width. The grey format has one byte per
    // pixel, which is what the reader's Lum format expects.
    const QImage img = renderPage(path, 0, 8).convertToFormat(QImage::Format_Grayscale8);
    // The view points into the image and copies nothing, so img must outlive the read. The row
    // length is passed because QImage pads its rows to four bytes and the width alone could slant
    // the bars.
    ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum, int(img.bytesPerLine()));
    ZXing::DecodeHints hints;
    hints.setTryHarder(true);
    const auto result = ZXing::ReadBarcode(view, hints);
    // Nothing readable gives a pair of empty strings, which then fails the caller's comparison.
    if (!result.isValid()) return {};
    return {QString::fromStdString(ZXing::ToString(result.format())), QString::fromStdString(result.text())};
}
#endif

}  // namespace

// The three sizes cover the range: 5 x 3 lies between the limits, 2 x 1 is small enough to meet
// the lower ones and 10 x 8 large enough to meet the upper ones.
TEST(BarcodeLabel, FontSizesFollowTheSmallerSideWithinTheirRanges) {
    const struct {
        double w, h;
        Invoice80::LabelFontSizes sizes;
    } cases[] = {{5, 3, {10.5, 9, 10.5, 7.5, 19.2}}, {2, 1, {5, 5, 5, 4, 9}}, {10, 8, {12, 10, 12, 8, 22}}};
    for (const auto& c : cases) {
        const auto s = Invoice80::labelFontSizes(c.w, c.h);
        EXPECT_DOUBLE_EQ(s.shopName, c.sizes.shopName);
        EXPECT_DOUBLE_EQ(s.digits, c.sizes.digits);
        EXPECT_DOUBLE_EQ(s.itemName, c.sizes.itemName);
        EXPECT_DOUBLE_EQ(s.dates, c.sizes.dates);
        EXPECT_DOUBLE_EQ(s.price, c.sizes.price);
    }
}

// The digit count picks the family and a full-length code must also carry the right check digit.
// 200000700000 sums to 2 + 7 = 9, so its check digit is 1: 2000007000001 is accepted as checked,
// while 2000007000002 falls back to Code 128 and keeps its digits as typed. Eight digits with a
// right check digit give Ean13Checked as well. Letters and fourteen digits go to Code 128.
TEST(BarcodeLabel, SymbologyFollowsDigitsAndCheckDigit) {
    const struct {
        const char* text;
        Kind kind;
    } cases[] = {{"200000700000", Kind::Ean13},   {"2000007000001", Kind::Ean13Checked}, {"2000007000002", Kind::Code128},
                 {"1234567", Kind::Ean8},         {"12345670", Kind::Ean13Checked},      {"12345", Kind::Ean5},
                 {"03600029145", Kind::UpcA},     {"123456", Kind::UpcE},                {"ABC-12", Kind::Code128},
                 {"12345678901234", Kind::Code128}};
    for (const auto& c : cases) EXPECT_EQ(Invoice80::labelSymbology(QString::fromUtf8(c.text)), c.kind) << c.text;
}

TEST(BarcodeLabel, OnePageOfTheLabelSizePerCopy) {
    TempAppSupport dir;
    const QString path = labelPdf(QStringLiteral("200000700000"), 3);
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 3);
    // The page is in whole points: 5 cm is 141.73 and 3 cm is 85.04, rounded to 142 and 85.
    EXPECT_DOUBLE_EQ(info.width, 142);
    EXPECT_DOUBLE_EQ(info.height, 85);
    // A label large enough to hold every row whole.
    const QString text = pdfText(labelPdf(QStringLiteral("200000700000"), 1, 10, 8));
    EXPECT_TRUE(text.contains(QStringLiteral("Oasis")));
    EXPECT_TRUE(text.contains(QStringLiteral("12.50")));
    // Read in their own order, not turned round by the right-to-left row.
    EXPECT_TRUE(text.contains(QStringLiteral("2025-03-01"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2025-04-01"))) << text.toStdString();
    keepForViewing(path, QStringLiteral("barcode.pdf"));
}

// Price 0 leaves the price and the name out; a date given alone still prints.
TEST(BarcodeLabel, PriceZeroLeavesItsRowOutAndOneDatePrintsAlone) {
    TempAppSupport dir;
    // The price of 0 takes the item's name with it, so "Tea" must be gone although it was passed
    // in.
    const QString path = labelPdf(QStringLiteral("1234567"), 1, 5, 3, 0, QDate(2025, 3, 1), std::nullopt);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Oasis")));
    EXPECT_FALSE(text.contains(QStringLiteral("Tea")));
    EXPECT_TRUE(text.contains(QStringLiteral("2025-03-01")));
    const QString expiryOnly = pdfText(labelPdf(QStringLiteral("1234567"), 1, 10, 5, 12.5, std::nullopt, QDate(2025, 4, 1)));
    EXPECT_TRUE(expiryOnly.contains(QStringLiteral("2025-04-01"))) << expiryOnly.toStdString();
    EXPECT_TRUE(expiryOnly.contains(QStringLiteral("الانتهاء"))) << expiryOnly.toStdString();
}

// Arabic letters cannot be put into Code 128, the last choice for text that is not a plain digit
// code, so the builder throws instead of printing a label without bars.
TEST(BarcodeLabel, TextNoSymbologyTakesFailsTheBuilder) {
    EXPECT_THROW(labelPdf(QStringLiteral("شاي")), std::runtime_error);
}

TEST(BarcodeLabel, BarsScanAsTheChosenSymbology) {
    TempAppSupport dir;
    // The skip covers a reader that is missing at run time. The guard below is needed too, because
    // readLinear does not exist in a build without the library.
    if (!canReadQr()) GTEST_SKIP() << "no barcode reader";
#ifdef KORVI_HAVE_ZXING
    // The decoded text is what the bars hold, not what was typed: twelve digits come back as
    // thirteen and 1234567 as 12345670, with the check digit added. Code 128 returns its text
    // unchanged.
    const struct {
        const char* text;
        const char* format;
        const char* decoded;
    } cases[] = {{"200000700000", "EAN-13", "2000007000001"},
                 {"2000007000002", "Code128", "2000007000002"},
                 {"1234567", "EAN-8", "12345670"},
                 {"ABC-12", "Code128", "ABC-12"}};
    for (const auto& c : cases) {
        const auto [format, text] = readLinear(labelPdf(QString::fromUtf8(c.text), 1, 8, 5));
        EXPECT_EQ(format, QString::fromUtf8(c.format)) << c.text;
        EXPECT_EQ(text, QString::fromUtf8(c.decoded)) << c.text;
    }
    // EAN-5 is an add-on the reader does not take alone: its digits are printed.
    EXPECT_TRUE(pdfText(labelPdf(QStringLiteral("12345"))).contains(QStringLiteral("12345")));
#endif
}

// Every field the label keeps is inside it: no ink along its edges, the price and the name whole,
// the dates whole or left out, the bars still scanning.
TEST(BarcodeLabel, TheCommonSizesHoldTheirFieldsWithoutCutting) {
    TempAppSupport dir;
    const struct {
        double widthCm, heightCm;
    } sizes[] = {{5, 2.5}, {4, 2.5}, {5, 3}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1 x %2 cm").arg(size.widthCm).arg(size.heightCm).toStdString());
        // Calls the builder directly for a longer shop name, a two-word item and a price with a
        // thousands separator, which ask more of a small label than the defaults of labelPdf.
        const QString path = Invoice80::createBarcode(QStringLiteral("200000700000"), QStringLiteral("Oasis Market"), 1, QString(),
                                                      QDate(2025, 4, 1), docFont(), size.heightCm, 1234.5, size.widthCm,
                                                      QStringLiteral("Green Tea"), QDate(2025, 3, 1));
        keepForViewing(path, QStringLiteral("label_%1x%2.pdf").arg(size.widthCm * 10).arg(size.heightCm * 10));
        const QString text = pdfText(path);
        EXPECT_TRUE(text.contains(QStringLiteral("1,234.50"))) << text.toStdString();
        // The two words are looked for apart, so the name may break over two lines and still count
        // as whole.
        EXPECT_TRUE(text.contains(QStringLiteral("Green")) && text.contains(QStringLiteral("Tea"))) << text.toStdString();
        // The dates stay or go as a pair. One without the other fails, and so does a date
        // shortened with an ellipsis.
        EXPECT_EQ(text.contains(QStringLiteral("2025-03-01")), text.contains(QStringLiteral("2025-04-01"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("2025-0…"))) << text.toStdString();

        const QImage page = renderPage(path, 0, 4).convertToFormat(QImage::Format_Grayscale8);
        // Four pixels to the point make this a frame one point wide. A dark pixel inside it means
        // that a field touches or crosses the label's border.
        const int edge = 4;  // one point at this scale
        int inked = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if ((y < edge || y >= page.height() - edge || x < edge || x >= page.width() - edge) && qGray(page.pixel(x, y)) < 128)
                    ++inked;
        EXPECT_EQ(inked, 0) << "ink along the label's edge";
#ifdef KORVI_HAVE_ZXING
        if (canReadQr()) {
            EXPECT_EQ(readLinear(path).second, QStringLiteral("2000007000001"));
        }
#endif
    }
}

// The smallest label a barcode is offered on scans when printed at 203 dpi, the density of
// common thermal label printers, and at 300 dpi (each dot black or white), and holds its price
// whole; one size narrower is below what the bars need.
TEST(BarcodeLabel, TheSmallestOfferedSizeScansAtBothPrinterDensities) {
    TempAppSupport dir;
    if (!canReadQr()) GTEST_SKIP() << "no barcode reader";
#ifdef KORVI_HAVE_ZXING
    struct Case {
        QString text;
        QString decoded;
    };
    // One code for each way of choosing: twelve digits, eleven digits, letters with digits, and
    // thirteen digits with a wrong check digit. The first two gain a check digit when read, the
    // others come back as typed.
    std::vector<Case> cases = {{QStringLiteral("200000700000"), QStringLiteral("2000007000001")},
                               {QStringLiteral("12345678901"), QStringLiteral("123456789012")},
                               {QStringLiteral("SKU-000123-B"), QStringLiteral("SKU-000123-B")},
                               {QStringLiteral("2000007000002"), QStringLiteral("2000007000002")}};
    // Eighteen shop barcodes of thirteen digits, each with its check digit.
    for (int i = 0; i < 18; ++i) {
        // The step of 137 varies the last six digits, from 000011 up to 002340, so different bar
        // patterns are tried at the smallest size.
        QString code = QStringLiteral("628100%1").arg(137 * i + 11, 6, 10, QLatin1Char('0'));
        int sum = 0;
        // Weights 1 and 3 alternate from the left. For 628100000011 the sum is 15 + 3 * 4 = 27, so
        // the check digit is 3.
        for (int d = 0; d < 12; ++d) sum += (code[d].digitValue()) * (d % 2 ? 3 : 1);
        // The outer remainder turns 10 into 0 when the sum is a multiple of ten. Without it such a
        // code would grow to fourteen digits and leave EAN-13.
        code += QString::number((10 - sum % 10) % 10);
        cases.push_back({code, code});
    }
    const auto decodeAt = [](const QString& path, double dpi) {
        // PDF points are 1/72 inch, so this scale makes one pixel one printer dot.
        QImage dots = renderPage(path, 0, dpi / 72).convertToFormat(QImage::Format_Grayscale8);
        for (int y = 0; y < dots.height(); ++y) {
            uchar* line = dots.scanLine(y);
            // A thermal head cannot print grey. Smoothed edges left in the image would help the
            // reader with detail that paper never shows. The loop stops at the width, leaving the
            // row's padding alone.
            for (int x = 0; x < dots.width(); ++x) line[x] = line[x] < 128 ? 0 : 255;
        }
        // A quiet margin around the label, as the printer's backing gives it.
        QImage page(dots.width() + 40, dots.height() + 40, QImage::Format_Grayscale8);
        page.fill(255);
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the pixels are read. The offset of 20 centres the label, as the page is 40 dots
        // larger each way.
        QPainter(&page).drawImage(20, 20, dots);
        ZXing::ImageView view(page.constBits(), page.width(), page.height(), ZXing::ImageFormat::Lum, int(page.bytesPerLine()));
        ZXing::DecodeHints hints;
        hints.setTryHarder(true);
        return QString::fromStdString(ZXing::ReadBarcode(view, hints).text());
    };
    for (const Case& c : cases) {
        // The size comes in millimetres and the builder takes centimetres, hence the divisions by
        // 10.0 below. The price is the one printed later, since it takes part in the fit.
        const auto [widthMm, heightMm] = Invoice80::smallestLabelMm(c.text, docFont(), 1234.5);
        SCOPED_TRACE(QStringLiteral("%1 on %2 x %3 mm").arg(c.text).arg(widthMm).arg(heightMm).toStdString());
        EXPECT_GT(widthMm * heightMm, 20 * 10) << "20 x 10 mm does not scan";
        const QString path = Invoice80::createBarcode(c.text, QStringLiteral("Oasis"), 1, QString(), std::nullopt, docFont(),
                                                      heightMm / 10.0, 1234.5, widthMm / 10.0, QStringLiteral("Tea"), std::nullopt);
        keepForViewing(path, QStringLiteral("label_smallest_%1.pdf").arg(c.text));
        EXPECT_TRUE(pdfText(path).contains(QStringLiteral("1,234.50")));
        for (const double dpi : {Invoice80::kLabelLowDpi, Invoice80::kLabelDpi})
            EXPECT_EQ(decodeAt(path, dpi), c.decoded) << "at " << dpi << " dpi";
        // The height stays and the width alone loses a millimetre, which shows that the offered
        // width is the least the bars can do with.
        EXPECT_FALSE(Invoice80::labelFit(c.text, {}, false, docFont(), heightMm / 10.0, 1234.5, (widthMm - 1) / 10.0, {}).barsDecode);
    }
#endif
}
