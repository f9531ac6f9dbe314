#include "korvi_shared/platform/barcode_symbol.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#ifdef KORVI_HAVE_ZXING
#include <ZXing/ReadBarcode.h>
#endif

using korvi::platform::BarcodeSymbol;

namespace {
QImage render(const BarcodeSymbol& s, double scale) {
    QImage img(int(s.width * scale) + 40, int(s.height * scale) + 40, QImage::Format_Grayscale8);
    img.fill(Qt::white);
    QPainter p(&img);
    p.translate(20, 20);
    p.scale(scale, scale);
    for (const QRectF& r : s.bars) p.fillRect(r, Qt::black);
    return img;
}
}  // namespace

TEST(PlatformBarcode, EncodesAndRefuses) {
    QString error;
    EXPECT_TRUE(BarcodeSymbol::encode(BarcodeSymbol::Kind::Ean13, "590123412345", &error).has_value());
    EXPECT_FALSE(BarcodeSymbol::encode(BarcodeSymbol::Kind::Ean13Checked, "5901234123458", &error).has_value());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(BarcodeSymbol::encode(BarcodeSymbol::Kind::Ean13, "abc", &error).has_value());
    const auto qr = BarcodeSymbol::encode(BarcodeSymbol::Kind::Qr, "AQVLb3J2aQ==");
    ASSERT_TRUE(qr.has_value());
    EXPECT_GT(qr->bars.size(), 10);
    EXPECT_TRUE(qr->toSvg().startsWith(QLatin1String("<svg")));
}

#ifdef KORVI_HAVE_ZXING
TEST(PlatformBarcode, SymbolsScanBack) {
    struct Case { BarcodeSymbol::Kind kind; QString data; QString expected; } cases[] = {
        {BarcodeSymbol::Kind::Qr, QStringLiteral("AQ1Lb3J2aSDZhdiq2KzYsQ=="), QStringLiteral("AQ1Lb3J2aSDZhdiq2KzYsQ==")},
        {BarcodeSymbol::Kind::Ean13, QStringLiteral("590123412345"), QStringLiteral("5901234123457")},
        {BarcodeSymbol::Kind::Code128, QStringLiteral("KORVI-0042"), QStringLiteral("KORVI-0042")},
    };
    for (const auto& c : cases) {
        const auto symbol = BarcodeSymbol::encode(c.kind, c.data);
        ASSERT_TRUE(symbol.has_value());
        const QImage img = render(*symbol, 4);
        ZXing::ImageView view(img.constBits(), img.width(), img.height(), ZXing::ImageFormat::Lum, int(img.bytesPerLine()));
        const auto result = ZXing::ReadBarcode(view);
        ASSERT_TRUE(result.isValid()) << c.data.toStdString();
        EXPECT_EQ(QString::fromStdString(result.text()), c.expected);
    }
}
#endif
