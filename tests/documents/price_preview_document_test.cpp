#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/test_env.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>

using namespace korvi;
using namespace korvi::test;

namespace {

PricePreviewItem previewLine(const QString& name, double qty, double price, const QString& unit = QString()) {
    PricePreviewItem l;
    l.name = name;
    l.qty = qty;
    l.price = price;
    l.unitName = unit;
    return l;
}

// 2 at 5.00 and 1 at 90.00, VAT 15.
PricePreview samplePreview() {
    PricePreview p;
    p.previewNo = QStringLiteral("PV-20250307-0004");
    p.userName = QStringLiteral("ريم");
    p.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
    p.items = {previewLine(QStringLiteral("قلم حبر"), 2, 5, QStringLiteral("علبة")), previewLine(QStringLiteral("دفتر"), 1, 90)};
    p.tax = 15;
    p.total = 115;
    return p;
}

QString roll(const PricePreview& p, const Device& d = sampleDevice()) {
    return Invoice80::createPricePreview(riyalSvg(Qt::black), d, docFont(), std::nullopt, p);
}

QString a4(const PricePreview& p, const Device& d = sampleDevice()) {
    return InvoiceA4::createPricePreview(d, docFont(), std::nullopt, p);
}

}  // namespace

TEST(DocumentsQuotation80, MarkedAsNoTaxInvoiceWithoutQr) {
    TempAppSupport dir;
    const QString path = roll(samplePreview());
    keepForViewing(path, QStringLiteral("quotation80.pdf"));
    EXPECT_EQ(path, dir.file(QStringLiteral("price_preview.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 227, 0.5);
    const QString text = pdfText(path);
    for (const QString& part :
         {QStringLiteral("PRICE PREVIEW"), QStringLiteral("عرض سعر"), QStringLiteral("NOT A TAX INVOICE"),
          QStringLiteral("ليست فاتورة ضريبية"), QStringLiteral("Preview No"), QStringLiteral("PV-20250307-0004"),
          QStringLiteral("2025/03/07 09:05 PM"), QStringLiteral("ريم"), QStringLiteral("2.0"), QStringLiteral("10.00"),
          QStringLiteral("1.0"), QStringLiteral("90.00"), QStringLiteral("علبة"), QStringLiteral("100.00"),
          QStringLiteral("15.00"), QStringLiteral("115.00"), QStringLiteral("صالح لمدة"),
          QStringLiteral("Contacts :")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Customer")));
    EXPECT_FALSE(text.contains(QStringLiteral("Tax Invoice")));
    EXPECT_LT(text.indexOf(QStringLiteral("PRICE PREVIEW")), text.indexOf(QStringLiteral("NOT A TAX INVOICE")));
    if (canReadQr()) {
        EXPECT_TRUE(readQr(path).isEmpty());
    }
}

TEST(DocumentsQuotation80, RowsShownByTheQuotation) {
    TempAppSupport dir;
    struct Case {
        const char* name;
        std::function<void(PricePreview&)> change;
        QStringList present, absent;
    };
    const Case cases[] = {
        {"customer and notes", [](PricePreview& p) {
             p.customerName = QStringLiteral("شركة الأفق");
             p.notes = QStringLiteral("التسليم خلال أسبوع");
         }, {QStringLiteral("Customer"), QStringLiteral("شركة الأفق"), QStringLiteral("التسليم خلال أسبوع")}, {}},
        {"no tax, a discount", [](PricePreview& p) { p.tax = 0; p.discount = 5; p.total = 95; },
         {QStringLiteral("Discount"), QStringLiteral("5.00"), QStringLiteral("95.00")}, {QStringLiteral("الضريبة")}},
        {"no tax, no discount", [](PricePreview& p) { p.tax = 0; p.total = 100; },
         {QStringLiteral("100.00")}, {QStringLiteral("Discount"), QStringLiteral("الضريبة")}},
    };
    for (const Case& c : cases) {
        PricePreview preview = samplePreview();
        c.change(preview);
        const QString text = pdfText(roll(preview));
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << c.name << ": " << p.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << c.name << ": " << a.toStdString();
    }
}

TEST(DocumentsQuotationA4, OnePageWithMastheadTitleLinesAndTotals) {
    TempAppSupport dir;
    Device device = sampleDevice();
    device.shopNameEn = QStringLiteral("Oasis Restaurant");
    device.addressEn = QStringLiteral("Olaya, Riyadh");
    PricePreview preview = samplePreview();
    preview.items.push_back(previewLine(QStringLiteral("طابعة"), 3, 1000));
    preview.customerName = QStringLiteral("شركة الأفق");
    const QString path = a4(preview, device);
    keepForViewing(path, QStringLiteral("quotation_a4.pdf"));
    EXPECT_EQ(path, dir.file(QStringLiteral("price_preview.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 595, 0.5);
    const QString text = pdfText(path);
    for (const QString& part :
         {QStringLiteral("مطعم الواحة"), QStringLiteral("Oasis Restaurant"), QStringLiteral("Olaya, Riyadh"),
          QStringLiteral("0501234567"), QStringLiteral("•"), QStringLiteral("0112345678"), QStringLiteral("ض.ق"), QStringLiteral("VAT"),
          QStringLiteral("300123456700003"), QStringLiteral("س.ت"), QStringLiteral("CR"), QStringLiteral("1010123456"),
          QStringLiteral("Preview No"), QStringLiteral("PV-20250307-0004"), QStringLiteral("Seller"), QStringLiteral("Customer"),
          QStringLiteral("شركة الأفق"), QStringLiteral("PRICE PREVIEW"), QStringLiteral("NOT A TAX INVOICE"),
          QStringLiteral("قلم حبر"), QStringLiteral("علبة"), QStringLiteral("3.0"), QStringLiteral("1,000.00"), QStringLiteral("3,000.00"),
          QStringLiteral("Subtotal"), QStringLiteral("Valid for 30 days from date of issue")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Notes:")));
    EXPECT_FALSE(text.contains(QStringLiteral("Discount")));
}

// Lines flow over the pages by their heights: each line (both ends of a name that wraps) prints
// once, inside its page and above the notes and totals, which stand once, on the last page.
TEST(DocumentsQuotationA4, EveryLineAboveTheTotalsWhichStandOnceAtTheEnd) {
    TempAppSupport dir;
    const struct {
        int lines;
        bool wrapping;
    } cases[] = {{0, false}, {12, false}, {13, false}, {40, false}, {40, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 lines%2").arg(c.lines).arg(c.wrapping ? " that wrap" : "").toStdString());
        PricePreview preview = samplePreview();
        preview.items.clear();
        for (int i = 1; i <= c.lines; ++i) {
            const QString middle = c.wrapping ? QStringLiteral("صنف طويل الاسم يلتف على سطرين في جدول عرض السعر") : QStringLiteral("بند");
            preview.items.push_back(previewLine(QStringLiteral("B%1b %2 E%1e").arg(i).arg(middle), 1, 10));
        }
        const QString path = a4(preview);
        keepForViewing(path, QStringLiteral("quotation_a4_%1%2.pdf").arg(c.lines).arg(c.wrapping ? "w" : ""));
        const int pages = pdfInfo(path).pages;
        ASSERT_GE(pages, 1);
        const QVector<PdfWord> words = pdfWords(path);
        double closingTop = 1e9;
        for (const PdfWord& w : words) {
            if (w.text == QLatin1String("Valid") || w.text == QLatin1String("Subtotal")) {
                EXPECT_EQ(w.page, pages - 1) << "the totals stand on the last page only";
                closingTop = std::min(closingTop, w.y0);
            }
        }
        ASSERT_LT(closingTop, 842);
        for (int p = 0; p < pages; ++p)
            EXPECT_TRUE(pdfText(path, p + 1).contains(QStringLiteral("Item"))) << "the header on page " << p + 1;
        for (int i = 1; i <= c.lines; ++i) {
            for (const QString& end : {QStringLiteral("B%1b").arg(i), QStringLiteral("E%1e").arg(i)}) {
                const auto n = std::count_if(words.begin(), words.end(), [&](const PdfWord& w) { return w.text == end; });
                ASSERT_EQ(n, 1) << end.toStdString();
                const PdfWord& w = *findWord(words, end);
                EXPECT_LT(w.y1, 842 - 8) << end.toStdString();
                if (w.page == pages - 1) {
                    EXPECT_LT(w.y1, closingTop) << end.toStdString() << " under the totals";
                }
            }
        }
    }
}

TEST(DocumentsQuotationA4, TotalsRowsByTaxAndDiscount) {
    TempAppSupport dir;
    const struct {
        double tax, discount, total;
        QStringList present, absent;
    } cases[] = {
        {15, 0, 115, {QStringLiteral("Subtotal"), QStringLiteral("100.00"), QStringLiteral("VAT"), QStringLiteral("15.00"), QStringLiteral("115.00")},
         {QStringLiteral("Discount")}},
        {0, 0, 100, {QStringLiteral("Total")}, {QStringLiteral("Subtotal"), QStringLiteral("Discount"), QStringLiteral("ضريبة القيمة المضافة")}},
        {0, 5, 95, {QStringLiteral("Discount"), QStringLiteral("5.00"), QStringLiteral("95.00")},
         {QStringLiteral("Subtotal"), QStringLiteral("ضريبة القيمة المضافة")}},
    };
    for (const auto& c : cases) {
        PricePreview preview = samplePreview();
        preview.tax = c.tax;
        preview.discount = c.discount;
        preview.total = c.total;
        Device device = sampleDevice();
        device.taxNo.reset();  // the "VAT" group of the masthead would read as the VAT row
        const QString text = pdfText(a4(preview, device));
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << c.total << ": " << p.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << c.total << ": " << a.toStdString();
    }
}

// Every new builder takes the shop's logo; one that cannot be read fails the build and leaves
// the file an earlier call wrote as it was.
TEST(DocumentsLogo, NewDocumentsDrawALogoAndRefuseAnUnreadableOne) {
    TempAppSupport dir;
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    const Device device = sampleDevice();
    Buy purchase;
    purchase.type = QStringLiteral("Cash");
    JournalEntry entry;
    entry.serialNo = QStringLiteral("000000001");
    const QMarginsF margins(30, 30, 30, 30);
    const std::vector<std::pair<const char*, std::function<QString(const std::optional<QByteArray>&)>>> builders = {
        {"purchase 80", [&](const auto& logo) { return Invoice80::createBuy(purchase, riyalSvg(Qt::black), device, docFont(), logo, QStringLiteral("qr")); }},
        {"purchase A4", [&](const auto& logo) { return InvoiceA4::createBuy(purchase, device, logo, margins, QStringLiteral("qr")); }},
        {"journal entry", [&](const auto& logo) { return InvoiceA4::createJournalEntry(device, entry, logo, std::nullopt, QStringLiteral("قيد")); }},
        {"quotation 80", [&](const auto& logo) { return Invoice80::createPricePreview(riyalSvg(Qt::black), device, docFont(), logo, samplePreview()); }},
        {"quotation A4", [&](const auto& logo) { return InvoiceA4::createPricePreview(device, docFont(), logo, samplePreview()); }},
    };
    for (const auto& [name, build] : builders) {
        const QString path = build(png);
        keepForViewing(path, QStringLiteral("logo %1.pdf").arg(QLatin1String(name)));
        const QByteArray written = readAll(path);
        EXPECT_TRUE(written.startsWith("%PDF")) << name;
        EXPECT_THROW(build(QByteArray("not a picture")), std::exception) << name;
        EXPECT_EQ(readAll(path), written) << name;
    }
}
