#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/zatca/tlv_util.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/interface_language.h"
#include "tests/support/test_env.h"

#include "korvi_shared/utils/number_helpers.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvi;
using namespace korvi::test;

namespace {

BuyItem buyLine(const QString& name, double qty, double price, double tax) {
    BuyItem l;
    l.name = name;
    l.qty = qty;
    l.price = price;
    l.tax = tax;
    return l;
}

// 2 at 10.00 with 1.50 tax a unit: 23.00 with tax.
Buy samplePurchase() {
    Buy b;
    b.invoiceNo = QStringLiteral("000000123");
    b.userName = QStringLiteral("خالد");
    b.supplierName = QStringLiteral("مؤسسة التوريد");
    b.supplierTaxNo = QStringLiteral("310000000000003");
    b.type = QStringLiteral("Cash");
    b.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
    b.items = {buyLine(QStringLiteral("سكر أبيض"), 2, 10, 1.5)};
    b.tax = 3;
    b.total = 23;
    b.cash = 23;
    return b;
}

Buy longPurchase(int lines) {
    Buy b = samplePurchase();
    b.items.clear();
    for (int i = 0; i < lines; ++i) b.items.push_back(buyLine(QStringLiteral("مادة رقم %1").arg(i + 1), 1 + i % 4, 5 + i, 0));
    b.tax = 0;
    b.total = 1000;
    return b;
}

QString qrOf(const Buy& b, const Device& d) {
    return TlvUtil::generate(d.shopName, b.createdAt, d.taxNo.value_or(QString()), b.tax, b.total);
}

QString roll(const Buy& b, const Device& d = sampleDevice()) {
    return Invoice80::createBuy(b, riyalSvg(Qt::black), d, docFont(), std::nullopt, qrOf(b, d));
}

QString a4(const Buy& b, const Device& d = sampleDevice()) {
    const QMarginsF margins = InvoiceA4::marginsFromPrinter(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                            InvoiceA4::kA4PurchaseMarginPt);
    return InvoiceA4::createBuy(b, d, std::nullopt, margins, qrOf(b, d));
}

// A change to the sample purchase and device, with the texts its document prints and does not.
struct Case {
    const char* name;
    std::function<void(Buy&, Device&)> change;
    QStringList present, absent;
};

void checkCases(const std::vector<Case>& cases, const std::function<QString(const Buy&, const Device&)>& render,
                const std::function<void(const Case&, const QString&)>& more = {}) {
    for (const Case& c : cases) {
        Buy purchase = samplePurchase();
        Device device = sampleDevice();
        c.change(purchase, device);
        const QString text = pdfText(render(purchase, device));
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << c.name << ": " << p.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << c.name << ": " << a.toStdString();
        if (more) more(c, text);
    }
}

// The words of `text` with the spaces pdftotext puts between them gone.
QString squeezed(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace

TEST(DocumentsPurchase80, LineFiguresTaxRowsAndQr) {
    TempAppSupport dir;
    const Buy purchase = samplePurchase();
    const QString path = roll(purchase);
    keepForViewing(path, QStringLiteral("purchase80.pdf"));
    EXPECT_EQ(path, dir.file(QStringLiteral("invoice.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 227, 0.5);
    const QString text = pdfText(path);
    for (const QString& part :
         {QStringLiteral("Purchase Invoice"), QStringLiteral("فاتورة مشتريات"), QStringLiteral("مؤسسة التوريد"),
          QStringLiteral("Supplier"), QStringLiteral("310000000000003"), QStringLiteral("2025/03/07 09:05 PM"),
          QStringLiteral("000000123"), QStringLiteral("23.00"), QStringLiteral("11.50"), QStringLiteral("Items Tax"),
          QStringLiteral("ضريبة البضائع"), QStringLiteral("20.00"),  // price = total + discount - tax
          QStringLiteral("3.00"), QStringLiteral("نقدي"), QStringLiteral("سكر"), QStringLiteral("أبيض")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // The line's quantity prints without a fraction, its name without a unit; its price is the
    // unit's with VAT, as its total is.
    EXPECT_TRUE(findWord(pdfWords(path), QStringLiteral("2")));
    EXPECT_FALSE(findWord(pdfWords(path), QStringLiteral("10.00")));
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    EXPECT_EQ(readQr(path), qrOf(purchase, sampleDevice()));
}

TEST(DocumentsPurchase80, RowsShownByThePurchase) {
    TempAppSupport dir;
    const std::vector<Case> cases = {
        {"no tax", [](Buy& b, Device&) { b.tax = 0; b.items[0].tax = 0; b.total = 20; },
         {QStringLiteral("Total"), QStringLiteral("20.00")}, {QStringLiteral("Items Tax"), QStringLiteral("الضريبة")}},
        {"empty supplier VAT number", [](Buy& b, Device&) { b.supplierTaxNo = QString(); }, {QStringLiteral("Tax No")}, {}},
        {"absent supplier VAT number and shop VAT number", [](Buy& b, Device& d) { b.supplierTaxNo.reset(); d.taxNo.reset(); },
         {}, {QStringLiteral("Tax No")}},
        {"dual tender", [](Buy& b, Device&) { b.type = QStringLiteral("Dual"); b.cash = 8; b.ePayment = 15; },
         {QStringLiteral("مزدوج"), QStringLiteral("E-Payment"), QStringLiteral("15.00"), QStringLiteral("8.00")}, {}},
        {"return", [](Buy& b, Device&) { b.type = QStringLiteral("Return"); }, {QStringLiteral("إرجاع")}, {QStringLiteral("E-Payment")}},
        {"discount", [](Buy& b, Device&) { b.discount = 2; b.total = 21; }, {QStringLiteral("Discount"), QStringLiteral("2.00")}, {}},
        {"contacts and note", [](Buy&, Device&) {}, {QStringLiteral("Contacts :"), QStringLiteral("0501234567"), QStringLiteral("بنك الراجحي")}, {}},
        {"no note, no contacts", [](Buy&, Device& d) { d.note.reset(); d.contacts = {}; }, {}, {QStringLiteral("Contacts"), QStringLiteral("بنك")}},
    };
    checkCases(cases, [](const Buy& b, const Device& d) { return roll(b, d); });
    // A dual purchase's cash row: "Cash" at the left, "نقدي" at the right.
    Buy dual = samplePurchase();
    dual.type = QStringLiteral("Dual");
    dual.cash = 8;
    dual.ePayment = 15;
    const QVector<PdfWord> words = pdfWords(roll(dual));
    const PdfWord* eight = findWord(words, QStringLiteral("8.00"));
    ASSERT_TRUE(eight);
    // Arabic reads back letter by letter: the row's Arabic letters all stand right of the amount.
    const PdfWord* cash = nullptr;
    double arabicLeft = 1e9;
    for (const PdfWord& w : words) {
        if (std::fabs((w.y0 + w.y1) / 2 - (eight->y0 + eight->y1) / 2) > 4) continue;
        if (w.text == QLatin1String("Cash")) cash = &w;
        if (isArabic(w.text)) arabicLeft = std::min(arabicLeft, w.x0);
    }
    ASSERT_TRUE(cash);
    EXPECT_LT(cash->x0, eight->x0);
    EXPECT_GT(arabicLeft, eight->x1);
    EXPECT_LT(arabicLeft, 1e9);
}

TEST(DocumentsPurchaseA4, OnePageInvoiceWithItsBoxesTotalsAndQr) {
    TempAppSupport dir;
    Buy purchase = samplePurchase();
    purchase.invoiceNo = QStringLiteral("ABC-000000123");
    purchase.items = {buyLine(QStringLiteral("أرز"), 3, 12.5, 0)};
    purchase.tax = 0;
    purchase.discount = 10;
    purchase.total = 90;
    const QString path = a4(purchase);
    keepForViewing(path, QStringLiteral("purchase_a4.pdf"));
    EXPECT_EQ(path, dir.file(QStringLiteral("invoice.pdf")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 595, 0.5);
    EXPECT_NEAR(info.height, 842, 0.5);
    const QString text = pdfText(path);
    for (const QString& part :
         {QStringLiteral("Inv.No"), QStringLiteral("رقم الفاتورة"), QStringLiteral("000000123"), QStringLiteral("Vat No"),
          QStringLiteral("300123456700003"), QStringLiteral("310000000000003"), QStringLiteral("المورد"),
          QStringLiteral("مؤسسة التوريد"), QStringLiteral("2025/03/07 09:05 PM"), QStringLiteral("Payment Method"),
          QStringLiteral("طريقة الدفع"), QStringLiteral("Seller"), QStringLiteral("خالد"), QStringLiteral("3"),
          QStringLiteral("12.50"), QStringLiteral("37.50"), QStringLiteral("100.00"), QStringLiteral("الخصم"),
          QStringLiteral("10.00"), QStringLiteral("90.00"), QStringLiteral("وسائل التواصل"), QStringLiteral("إسم الصنف")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("ABC")));
    EXPECT_FALSE(text.contains(QStringLiteral("الضريبة")));
    EXPECT_TRUE(squeezed(text).contains(QStringLiteral("1/1")));
    if (!canReadQr()) GTEST_SKIP() << "no QR reader";
    EXPECT_EQ(readQr(path), qrOf(purchase, sampleDevice()));
}

TEST(DocumentsPurchaseA4, TypesAndTotalsRows) {
    TempAppSupport dir;
    const std::vector<Case> cases = {
        {"dual", [](Buy& b, Device&) { b.type = QStringLiteral("Dual"); b.cash = 8; b.ePayment = 15; },
         {QStringLiteral("Payment Method"), QStringLiteral("مزدوج"), QStringLiteral("شبكة"), QStringLiteral("15.00"),
          QStringLiteral("8.00")},
         {QStringLiteral("Invoice Type")}},
        {"return", [](Buy& b, Device&) { b.type = QStringLiteral("Return"); },
         {QStringLiteral("Invoice Type"), QStringLiteral("إرجاع"), QStringLiteral("نوع الفاتورة")},
         {QStringLiteral("Payment Method"), QStringLiteral("شبكة")}},
        {"card", [](Buy& b, Device&) { b.type = QStringLiteral("E-Payment"); }, {QStringLiteral("شبكة")}, {}},
        {"credit", [](Buy& b, Device&) { b.type = QStringLiteral("Delayed"); }, {QStringLiteral("آجل")}, {}},
        {"tax without discount", [](Buy& b, Device&) { b.tax = 15; b.total = 115; },
         {QStringLiteral("الضريبة"), QStringLiteral("15.00"), QStringLiteral("115.00")}, {QStringLiteral("الخصم")}},
        // An empty totals table: "الإجمالي" heads the items' total column only.
        {"all zero", [](Buy& b, Device&) { b.tax = 0; b.total = 0; b.discount = 0; b.items = {}; },
         {}, {QStringLiteral("الضريبة"), QStringLiteral("الخصم"), QStringLiteral("23.00")}},
        {"no shop VAT number, no supplier VAT number, no contacts",
         [](Buy& b, Device& d) { d.taxNo.reset(); b.supplierTaxNo.reset(); d.contacts = {}; },
         {QStringLiteral("رقم الضريبي")}, {QStringLiteral("الرقم الضريبي"), QStringLiteral("وسائل التواصل")}},
    };
    checkCases(cases, [](const Buy& b, const Device& d) { return a4(b, d); }, [](const Case& c, const QString& text) {
        if (c.present.isEmpty()) {
            EXPECT_EQ(text.count(QStringLiteral("الإجمالي")), 1) << c.name;
        }
    });
}

// Between its two labels the purchase's type reads in the interface's language: English values,
// not the Arabic ones, in an English interface.
TEST(DocumentsPurchaseA4, TheTypeReadsInAnEnglishInterface) {
    TempAppSupport dir;
    const InterfaceLanguage english(QStringLiteral("en"));
    const std::vector<Case> cases = {
        {"return", [](Buy& b, Device&) { b.type = QStringLiteral("Return"); }, {QStringLiteral("Return")}, {QStringLiteral("إرجاع")}},
        {"card", [](Buy& b, Device&) { b.type = QStringLiteral("E-Payment"); }, {QStringLiteral("E-Payment")}, {QStringLiteral("شبكة")}},
        {"credit", [](Buy& b, Device&) { b.type = QStringLiteral("Delayed"); }, {QStringLiteral("Credit")}, {QStringLiteral("آجل")}},
        {"cash", [](Buy&, Device&) {}, {QStringLiteral("Cash")}, {QStringLiteral("نقدي")}},
    };
    checkCases(cases, [](const Buy& b, const Device& d) { return a4(b, d); });
}

// The header on every page; the totals and the QR code once, at the foot of the last page.
TEST(DocumentsPurchaseA4, LinesOverThreePagesKeepTheHeaderAndEndWithTheTotalsAndQr) {
    TempAppSupport dir;
    // Find the number of lines that runs onto a third page.
    int lines = 15;
    while (pdfInfo(a4(longPurchase(lines))).pages < 3) lines += 5;
    const Buy purchase = longPurchase(lines);
    const QString path = a4(purchase);
    keepForViewing(path, QStringLiteral("purchase_a4_long.pdf"));
    ASSERT_EQ(pdfInfo(path).pages, 3);
    QString all;
    for (int p = 1; p <= 3; ++p) {
        const QString text = pdfText(path, p);
        all += text;
        EXPECT_TRUE(squeezed(text).contains(QStringLiteral("%1/3").arg(p))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("الصفحة"))) << p;
        EXPECT_TRUE(text.contains(QStringLiteral("مؤسسة التوريد"))) << p;
        EXPECT_EQ(text.contains(QStringLiteral("1,000.00")), p == 3) << p;
        EXPECT_EQ(text.contains(QStringLiteral("إسم الصنف")), p == 1) << p;  // the items header on page 1 only
        if (canReadQr()) {
            EXPECT_EQ(readQr(path, p - 1), p == 3 ? qrOf(purchase, sampleDevice()) : QString()) << p;
        }
    }
    for (int i = 1; i <= lines; ++i)
        EXPECT_EQ(all.count(QRegularExpression(QStringLiteral("مادة رقم %1(?!\\d)").arg(i))), 1) << i;
}

namespace {

// A return of one of the two sugar bags as the purchase code stores it: negative money.
Buy storedReturn() {
    Buy b = samplePurchase();
    b.type = QStringLiteral("Return");
    b.items = {buyLine(QStringLiteral("سكر أبيض"), 1, 10, 1.5)};
    b.tax = -1.5;
    b.total = -11.5;
    b.cash = -11.5;
    return b;
}

}  // namespace

// A purchase return prints its tax and total as positive figures, the roll under its own title.
TEST(DocumentsPurchase, AReturnPrintsItsFiguresUnderItsOwnTitle) {
    TempAppSupport dir;
    const Buy ret = storedReturn();
    const struct {
        const char* name;
        std::function<QString(const Buy&)> render;
        QStringList present, absent;
    } cases[] = {
        {"80 mm", [](const Buy& b) { return roll(b); },
         {QStringLiteral("Purchase Return"), QStringLiteral("مرتجع مشتريات"), QStringLiteral("Tax"), QStringLiteral("1.50"),
          QStringLiteral("11.50")},
         {QStringLiteral("Tax Invoice"), QStringLiteral("فاتورة ضريبية"), QStringLiteral("-1.50"), QStringLiteral("-11.50")}},
        {"A4", [](const Buy& b) { return a4(b); },
         {QStringLiteral("إرجاع"), QStringLiteral("الضريبة"), QStringLiteral("1.50"), QStringLiteral("11.50")},
         {QStringLiteral("-1.50"), QStringLiteral("-11.50")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = pdfText(c.render(ret));
        for (const QString& p : c.present) EXPECT_TRUE(text.contains(p)) << p.toStdString() << "\n" << text.toStdString();
        for (const QString& a : c.absent) EXPECT_FALSE(text.contains(a)) << a.toStdString() << "\n" << text.toStdString();
    }
}

// A long name takes the room the figures leave: the quantity column keeps "1.235" whole and the
// headers are not broken inside a word.
TEST(DocumentsPurchaseA4, ALongNameLeavesTheFiguresAndHeadersWhole) {
    TempAppSupport dir;
    Buy b = samplePurchase();
    b.items = {buyLine(QStringLiteral("لحم غنم طازج مبرد من المزرعة Fresh Chilled Lamb Shoulder Premium Cut 100% Local"), 1.235, 40, 6)};
    b.tax = 7.41;
    b.total = 56.81;
    b.cash = 56.81;
    const QString path = a4(b);
    keepForViewing(path, QStringLiteral("purchase_a4_long_name.pdf"));
    EXPECT_TRUE(findWord(pdfWords(path), QStringLiteral("1.235"))) << pdfText(path).toStdString();
    const QString text = pdfText(path);
    for (const QString& header : {QStringLiteral("الإجمالي"), QStringLiteral("الكمية"), QStringLiteral("السعر")})
        EXPECT_TRUE(text.contains(header)) << header.toStdString() << "\n" << text.toStdString();
}
