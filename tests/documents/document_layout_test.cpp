// How the sale documents lay out what they print: columns as wide as their figures, names that
// wrap between their words, and the receipt's figures as large as its names.
#include "korvi_shared/documents/doc_block.h"
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/utils/number_helpers.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvi;
using namespace korvi::test;
using korvi::doc::directionOf;

namespace {

const QString kQr = QStringLiteral("AQ/Zhdi32YUg2KfZhNmI2KfYrdipAg8zMDAxMjM0NTY3MDAwMDMDFDIwMjUtMDMtMDdUMjE6MDU6MDBaBAYyMDcuMDAFBTI3LjAw");

QString receipt(const DocSale& sale, const DocShop& shop = sampleShop()) {
    return Invoice80::createSell(riyalSvg(Qt::black), std::nullopt, shop, {}, docFont(), std::nullopt, false, kQr, sale);
}

QString a4(const DocSale& sale) {
    return InvoiceA4::createSell(std::nullopt, sampleShop(), {}, docFont(), std::nullopt, QMarginsF(8, 8, 8, 8), kQr, sale);
}

// A sale of `names`, the line totals summed into the sale's.
DocSale saleOf(const QStringList& names, double qty = 1, const QString& unit = QString()) {
    DocSale s = oneLineSale();
    s.items.clear();
    double total = 0, tax = 0;
    for (int i = 0; i < names.size(); ++i) {
        const double price = 20 + (i % 7) * 30;
        s.items.push_back(line(names[i], qty, price, price * 0.15, 0, unit));
        total += s.items.back().totalPrice();
        tax += s.items.back().taxAfterDisc() * qty;
    }
    s.discount = 0;
    s.tax = tax;
    s.total = total;
    s.cash = total;
    return s;
}

// Mixed names as a shop types them: long ones, Latin and figures inside Arabic.
const QStringList kMenu = {
    QStringLiteral("Caramelised Onion Beef Burger with Aged Cheddar and Fries"),
    QStringLiteral("Arabic Coffee"),
    QStringLiteral("برجر لحم بالبصل المكرمل والجبن الشيدر المعتق Double"),
    QStringLiteral("Strawberry Milkshake"),
    QStringLiteral("شاي أخضر بالنعناع"),
};

QStringList menuOf(int lines) {
    QStringList names;
    for (int i = 0; i < lines; ++i) names << kMenu[i % kMenu.size()];
    return names;
}

// The words the page prints whole, each once per occurrence.
QStringList printedWords(const QVector<PdfWord>& words) {
    QStringList out;
    for (const PdfWord& w : words) out << w.text;
    return out;
}

bool isLatin(const QString& text) { return directionOf(text, Qt::LeftToRight) == Qt::LeftToRight; }

// Every word of every name prints whole: a Latin name reads in its order from the words' boxes,
// and each Arabic word is found in the text (the text reader gives Arabic letters no boxes of
// their own words).
void expectWholeWords(const QString& path, const QVector<PdfWord>& words, const DocSale& sale) {
    const QString text = pdfText(path);
    for (const DocSaleLine& l : sale.items) {
        if (isLatin(l.name)) {
            EXPECT_EQ(readsInOrder(words, l.name), QString());
            continue;
        }
        for (const QString& word : l.name.split(QLatin1Char(' '))) {
            if (isLatin(word)) continue;
            EXPECT_TRUE(text.contains(word)) << word.toStdString() << " is broken\n" << text.toStdString();
        }
    }
}

}  // namespace

// A weighed line's unit stays whole beside its quantity, on the same line.
TEST(DocumentLayout, A4QuantityAndUnitStayWholeOnOneLine) {
    TempAppSupport dir;
    const DocSale sale = saleOf({QStringLiteral("لحم غنم طازج مبرد من المزرعة Fresh Chilled Lamb Shoulder Premium Cut"),
                                 QStringLiteral("قهوة عربية")},
                                1.235, QStringLiteral("كجم"));
    const QString path = a4(sale);
    keepForViewing(path, QStringLiteral("layout_a4_weighed.pdf"));
    const QString text = pdfText(path);
    int quantities = 0;
    for (const QString& row : text.split(QLatin1Char('\n'))) {
        if (!row.contains(QStringLiteral("1.235"))) continue;
        ++quantities;
        EXPECT_TRUE(row.contains(QStringLiteral("كجم"))) << row.toStdString() << "\n" << text.toStdString();
    }
    EXPECT_EQ(quantities, 2) << text.toStdString();
    for (const char* header : {"المجموع", "الضريبة", "الكمية", "السعر", "البند"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(header))) << header;
}

// Names wrap between their words in the room the figures leave; the figures print as large as
// the names, on a short receipt and on long ones alike.
TEST(DocumentLayout, ReceiptNamesWrapBetweenWordsBesideFiguresOfTheirSize) {
    TempAppSupport dir;
    for (int lines : {2, 5, 40, 200}) {
        SCOPED_TRACE(lines);
        // The long receipt's lines of a dozen each print figures in the thousands.
        const DocSale sale = saleOf(menuOf(lines), lines == 200 ? 12 : 1);
        const QString path = receipt(sale);
        keepForViewing(path, QStringLiteral("layout_receipt_%1.pdf").arg(lines));
        const QVector<PdfWord> words = pdfWords(path);
        expectWholeWords(path, words, sale);
        if (HasFailure()) break;
        const PdfWord* coffee = findWord(words, QStringLiteral("Arabic"));
        ASSERT_TRUE(coffee);
        const PdfWord* second = nullptr;
        for (const PdfWord& w : words)
            if (w.text == QStringLiteral("Coffee") && w.y0 >= coffee->y0 - 2 && (!second || w.y0 < second->y0)) second = &w;
        ASSERT_TRUE(second);
        EXPECT_NEAR(second->y0, coffee->y0, 2) << "\"Arabic Coffee\" takes two lines";
        // The first line's total beside its name.
        const QString firstTotal = formatCurrency(sale.items[0].totalPrice());
        const PdfWord* figure = findWord(words, firstTotal);
        const PdfWord* name = findWord(words, QStringLiteral("Caramelised"));
        ASSERT_TRUE(figure && name) << firstTotal.toStdString();
        EXPECT_GT(figure->height(), name->height() * 0.8) << figure->height() << " against " << name->height();
    }
}

// The shop's note keeps a bank account number on one line; a wrapped Arabic name keeps "100%"
// as it is typed.
TEST(DocumentLayout, ReceiptKeepsAccountNumbersAndPercentagesWhole) {
    TempAppSupport dir;
    const DocSale sale = saleOf({QStringLiteral("عصير برتقال طبيعي طازج معصور يومياً 100% بدون سكر مضاف"),
                                 QStringLiteral("أرز بسمتي 100% هندي فاخر طويل الحبة معبأ")});
    const QString path = receipt(sale);
    keepForViewing(path, QStringLiteral("layout_receipt_note.pdf"));
    const QVector<PdfWord> words = pdfWords(path);
    const QStringList printed = printedWords(words);
    EXPECT_TRUE(printed.contains(QStringLiteral("SA0380000000608010167519"))) << printed.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(printed.count(QStringLiteral("100%")), 2) << printed.join(QLatin1Char(' ')).toStdString();
}
