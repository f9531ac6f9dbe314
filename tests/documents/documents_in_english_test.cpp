// In an English interface the sale documents print the records' English names and the program's
// own words in English: the Arabic left on them is what the user typed in Arabic (the shop's
// names) and the authority's bilingual labels.
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/interface_language.h"
#include "tests/support/test_env.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace korvi;
using namespace korvi::test;

namespace {

const QString kQr = QStringLiteral("AQ/Zhdi32YUg2KfZhNmI2KfYrdipAg8zMDAxMjM0NTY3MDAwMDMDFDIwMjUtMDMtMDdUMjE6MDU6MDBaBAYyMDcuMDAFBTI3LjAw");

class DocumentsInEnglish : public ::testing::Test {
protected:
    InterfaceLanguage english{QStringLiteral("en")};

    // A shop whose names were typed in English, and a cash sale of an item and unit that carry
    // both names, with an add-on.
    static DocShop shop() {
        DocShop s = sampleShop();
        s.companyName = QStringLiteral("Oasis Trading Co");
        s.shopName = QStringLiteral("Oasis Cafe");
        s.address = QStringLiteral("Olaya Street, Riyadh");
        s.note = QStringLiteral("Bank SA0380000000608010167519");
        return s;
    }
    static Sell sale() {
        Sell s;
        s.invoiceNo = QStringLiteral("000000042");
        s.userName = QStringLiteral("Mona");
        s.type = QStringLiteral("Cash");
        s.orderType = QStringLiteral("dineIn");
        s.createdAt = DateTime::fromCivil(2025, 3, 7, 21, 5);
        SellItem l;
        l.item = QStringLiteral("coffee");
        l.name = QStringLiteral("قهوة عربية");
        l.nameEn = QStringLiteral("Arabic Coffee");
        l.unitName = QStringLiteral("قطعة");
        l.unitNameEn = QStringLiteral("Piece");
        l.category = QStringLiteral("c1");
        l.qty = 2;
        l.price = 10;
        l.tax = 1.5;
        l.extras = {QStringLiteral("milk")};
        s.items = {l};
        s.tax = 3;
        s.total = 23;
        s.cash = 23;
        return s;
    }
    static AddOnNames addOns() { return {{QStringLiteral("milk"), QStringLiteral("Milk")}}; }

    // The Arabic words of a text, after the allowed ones are taken out.
    static QStringList arabicWords(QString text, const QStringList& allowed) {
        for (const QString& a : allowed) text.remove(a);
        QStringList out;
        static const QRegularExpression word(QStringLiteral("[\\x{0600}-\\x{06FF}\\x{FB50}-\\x{FDFF}\\x{FE70}-\\x{FEFF}]+"));
        for (auto it = word.globalMatch(text); it.hasNext();) out << it.next().captured(0);
        return out;
    }
};

TEST_F(DocumentsInEnglish, TheA4InvoiceReadsInEnglishLeftToRight) {
    TempAppSupport dir;
    const QMarginsF margins = InvoiceA4::marginsFromPrinter(std::nullopt, std::nullopt, std::nullopt, std::nullopt, 8);
    const QString path =
        InvoiceA4::createSell(docFont(), shop(), addOns(), docFontRegular(), std::nullopt, margins, kQr, DocSale::of(sale()));
    keepForViewing(path, QStringLiteral("a4_english.pdf"));
    const QString text = pdfText(path);
    for (const QString& part : {QStringLiteral("Simplified Tax Invoice"), QStringLiteral("Arabic Coffee"), QStringLiteral("Piece"),
                                QStringLiteral("Milk"), QStringLiteral("VAT No"), QStringLiteral("Total before VAT"),
                                QStringLiteral("Payment details")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    // The authority's Arabic title stays under the English one.
    EXPECT_EQ(arabicWords(text, {QStringLiteral("فاتورة ضريبية مبسطة")}), QStringList()) << text.toStdString();

    // Left to right: the item column stands left of the total column.
    const QVector<PdfWord> words = pdfWords(path);
    const PdfWord* item = findWord(words, QStringLiteral("Item"));
    const PdfWord* vatRate = findWord(words, QStringLiteral("rate"));
    ASSERT_TRUE(item && vatRate);
    EXPECT_LT(item->x0, vatRate->x0);
}

TEST_F(DocumentsInEnglish, TheReceiptAndTheKitchenTicketCarryTheEnglishValues) {
    TempAppSupport dir;
    const QString receipt = Invoice80::createSell(riyalSvg(Qt::black), std::nullopt, shop(), addOns(), docFont(),
                                                  std::nullopt, false, kQr, DocSale::of(sale()));
    keepForViewing(receipt, QStringLiteral("receipt_english.pdf"));
    const QString text = pdfText(receipt);
    for (const QString& part : {QStringLiteral("Arabic Coffee"), QStringLiteral("(Piece)"), QStringLiteral("Cash Customer"),
                                QStringLiteral("Milk")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString() << "\n" << text.toStdString();
    for (const QString& arabic : {QStringLiteral("قهوة"), QStringLiteral("قطعة"), QStringLiteral("عميل نقدي")})
        EXPECT_FALSE(text.contains(arabic)) << arabic.toStdString();
    // The type's value is English; its label stays bilingual.
    EXPECT_EQ(text.count(QStringLiteral("نقدي")), 0) << text.toStdString();

    std::vector<std::pair<QString, std::vector<SellItem>>> lines = {{QStringLiteral("c1"), sale().items}};
    Device device = sampleDevice();
    device.shopName = shop().shopName;
    const QString ticket = Invoice80::createKitchenOrder(std::nullopt, device, addOns(), docFont(), lines, 7,
                                                         QStringLiteral("dineIn"));
    keepForViewing(ticket, QStringLiteral("kitchen_english.pdf"));
    const QString ticketText = pdfText(ticket);
    for (const QString& part : {QStringLiteral("KITCHEN ORDER"), QStringLiteral("DINE IN"), QStringLiteral("Arabic Coffee"),
                                QStringLiteral("Milk"), QStringLiteral("Thank You")})
        EXPECT_TRUE(ticketText.contains(part)) << part.toStdString() << "\n" << ticketText.toStdString();
    // Its headings are English; only the bilingual label of its order-number row is Arabic too.
    EXPECT_EQ(arabicWords(ticketText, {QStringLiteral("رقم الطلب")}), QStringList()) << ticketText.toStdString();
}

}  // namespace
