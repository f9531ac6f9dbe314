// What a customer or an inspector reads on the printed sale documents: text in its own order,
// whole words, one size per figure column, figures that add up, local times, returns and notes
// printed as what they are.
#include "korvi_shared/documents/invoice80.h"
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/documents/sale_figures.h"
#include "korvi_shared/utils/money.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <functional>
#include <numeric>

using namespace korvi;
using namespace korvi::test;

namespace {

const QString kQr = QStringLiteral("AQ/Zhdi32YUg2KfZhNmI2KfYrdipAg8zMDAxMjM0NTY3MDAwMDMDFDIwMjUtMDMtMDdUMjE6MDU6MDBaBAYyMDcuMDAFBTI3LjAw");

QString receipt(const DocSale& sale, const AddOnNames& names = {}) {
    return Invoice80::createSell(riyalSvg(Qt::black), std::nullopt, sampleShop(), names, docFont(), std::nullopt, false,
                                 kQr, sale);
}

QString a4(const DocSale& sale) {
    return InvoiceA4::createSell(std::nullopt, sampleShop(), {}, docFont(), std::nullopt, QMarginsF(8, 8, 8, 8), kQr, sale);
}

QString kitchen(const std::vector<DocSaleLine>& lines, const AddOnNames& names) {
    return Invoice80::createKitchenOrder(std::nullopt, sampleShop(), names, docFont(), {{QStringLiteral("c1"), lines}},
                                         std::nullopt, QStringLiteral("dineIn"));
}

// A sale whose lines and totals are those the register stores: VAT-inclusive shelf prices split
// into net and VAT, a 3 % line discount, and the totals rounded once over the exact amounts.
DocSale registerSale(int lines) {
    DocSale s = oneLineSale();
    s.items.clear();
    double total = 0, tax = 0, discount = 0;
    for (int i = 0; i < lines; ++i) {
        const double gross = 5.99 + i * 17.37;
        DocSaleLine l = line(QStringLiteral("Item%1").arg(i + 1), 1 + i % 3, gross / 1.15, gross / 1.15 * 0.15);
        l.discount = l.price * 0.03;
        s.items.push_back(l);
        total += l.totalPrice();
        tax += l.taxAfterDisc() * l.qty;
        discount += l.discount * l.qty;
    }
    s.total = money::roundTo(total, 2);
    s.tax = money::roundTo(tax, 2);
    s.discount = money::roundTo(discount, 2);
    s.cash = s.total;
    return s;
}

double amountOf(const QString& text) { return QString(text).remove(QLatin1Char(',')).toDouble(); }

// The first amount on the first line of `text` that holds `label`.
double amountBeside(const QString& text, const QString& label) {
    static const QRegularExpression amount(QStringLiteral("-?[\\d,]+\\.\\d\\d"));
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(label)) {
            const auto m = amount.match(line);
            if (m.hasMatch()) return amountOf(m.captured(0));
        }
    return NAN;
}

// The sums of the A4 line table's total, VAT and net columns, read row by row.
struct A4Columns {
    int rows = 0;
    double total = 0, vat = 0, net = 0;
};
A4Columns a4Columns(const QString& text) {
    static const QRegularExpression row(QStringLiteral("^\\s*([\\d,]+\\.\\d\\d)\\s+([\\d,]+\\.\\d\\d)\\s+\\d+(?:\\.\\d\\d)?%"
                                                       "\\s+([\\d,]+\\.\\d\\d)\\s+[\\d,]+\\.\\d\\d"),
                                        QRegularExpression::MultilineOption);
    A4Columns out;
    for (auto it = row.globalMatch(text); it.hasNext(); ++out.rows) {
        const auto m = it.next();
        out.total += amountOf(m.captured(1));
        out.vat += amountOf(m.captured(2));
        out.net += amountOf(m.captured(3));
    }
    return out;
}

class LocalZone {
public:
    explicit LocalZone(const char* zone) : _old(qgetenv("TZ")), _had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone() {
        if (_had) qputenv("TZ", _old);
        else qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray _old;
    bool _had;
};

}  // namespace

TEST(PrintedSale, LatinTextKeepsItsOrderOnTheReceiptAndTheKitchenTicket) {
    TempAppSupport dir;
    const QStringList phrases = {QStringLiteral("100% Orange Juice"), QStringLiteral("2 Piece Chicken Meal"),
                                 QStringLiteral("ACME Trading Co. Ltd.")};
    DocSale sale = oneLineSale();
    sale.items.clear();
    for (const QString& p : phrases.mid(0, 2)) sale.items.push_back(line(p, 1, 10, 1.5));
    sale.customerName = phrases[2];
    sale.total = 23;
    sale.tax = 3;
    sale.discount = 0;
    const QVector<PdfWord> onReceipt = pdfWords(receipt(sale));
    for (const QString& p : phrases) EXPECT_EQ(readsInOrder(onReceipt, p), QString()) << p.toStdString();

    std::vector<DocSaleLine> lines = {line(phrases[0], 1, 10, 1.5), line(phrases[1], 1, 10, 1.5)};
    lines[1].extras = {QStringLiteral("a1")};
    const QVector<PdfWord> onTicket = pdfWords(kitchen(lines, {{QStringLiteral("a1"), QStringLiteral("Extra spicy")}}));
    for (const QString& p : phrases.mid(0, 2) + QStringList{QStringLiteral("+ Extra spicy")})
        EXPECT_EQ(readsInOrder(onTicket, p), QString()) << p.toStdString();
}

TEST(PrintedSale, ReceiptWordsStayWholeAndEachFigureColumnHasOneSize) {
    TempAppSupport dir;
    DocSale sale = oneLineSale();
    sale.items = {line(QStringLiteral("Shawarma"), 1, 1000000, 150000), line(QStringLiteral("ساندويتش"), 1, 5, 0.75)};
    sale.customerName = QStringLiteral("Abdulrahman Mohammed Al-Qahtani Trading and Contracting Establishment");
    sale.discount = 0;
    sale.tax = 150000.75;
    sale.total = 1150005.75;
    const QString path = receipt(sale);
    const QString text = pdfText(path);
    for (const char* word : {"Shawarma", "ساندويتش"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(word))) << word << " was broken\n" << text.toStdString();

    const QVector<PdfWord> words = pdfWords(path);
    const PdfWord* big = findWord(words, QStringLiteral("1,150,000.00"));
    const PdfWord* small = findWord(words, QStringLiteral("5.75"));
    ASSERT_TRUE(big && small);
    EXPECT_NEAR(big->height(), small->height(), 0.2);

    // A long value wraps in its own row; its labels keep the size of every other row's.
    const PdfWord* customer = findWord(words, QStringLiteral("Customer"));
    const PdfWord* seller = findWord(words, QStringLiteral("Seller"));
    ASSERT_TRUE(customer && seller);
    EXPECT_NEAR(customer->height(), seller->height(), 0.2);
    EXPECT_TRUE(findWord(words, QStringLiteral("Establishment")));
}

TEST(PrintedSale, ReceiptLineTotalsAddUpToItsTotal) {
    TempAppSupport dir;
    const DocSale sale = registerSale(40);
    double roundedOneByOne = 0;
    for (const DocSaleLine& l : sale.items) roundedOneByOne += money::roundTo(l.totalPrice(), 2);
    ASSERT_GT(std::fabs(roundedOneByOne - sale.total), 0.005) << "the fixture must show the rounding drift";

    const QString text = pdfText(receipt(sale));
    static const QRegularExpression row(QStringLiteral("^\\s*([\\d,]+\\.\\d\\d)\\s+[\\d,]+\\.\\d\\d\\s+[\\d.]+\\s+Item\\d+"),
                                        QRegularExpression::MultilineOption);
    // A discounted line prints before its discount, followed by a row of the discount itself.
    static const QRegularExpression discountRow(QStringLiteral("^\\s*(-[\\d,]+\\.\\d\\d)\\s+.*Discount"),
                                                QRegularExpression::MultilineOption);
    double sum = 0;
    int rows = 0, discounts = 0;
    for (auto it = row.globalMatch(text); it.hasNext(); ++rows) sum += amountOf(it.next().captured(1));
    for (auto it = discountRow.globalMatch(text); it.hasNext(); ++discounts) sum += amountOf(it.next().captured(1));
    EXPECT_EQ(rows, 40) << text.toStdString();
    EXPECT_EQ(discounts, 40);
    EXPECT_NEAR(sum, sale.total, 0.001);
    EXPECT_NEAR(amountBeside(text, QStringLiteral("الإجمالي")), sale.total, 0.001);
}

TEST(PrintedSale, A4VatAndNetColumnsAddUpToItsSummary) {
    TempAppSupport dir;
    DocSale sale = registerSale(120);
    double vatOneByOne = 0;
    for (const DocSaleLine& l : sale.items) vatOneByOne += money::roundTo(l.taxAfterDisc() * l.qty, 2);
    ASSERT_GT(std::fabs(vatOneByOne - sale.tax), 0.005) << "the fixture must show the rounding drift";
    const QString path = a4(sale);
    QString text;
    for (int page = 1; page <= pdfInfo(path).pages; ++page) text += pdfText(path, page);
    const A4Columns sums = a4Columns(text);
    EXPECT_EQ(sums.rows, 120);
    EXPECT_NEAR(sums.vat, sale.tax, 0.001);
    EXPECT_NEAR(sums.vat, amountBeside(text, QStringLiteral("القيمة المضافة")), 0.001);
    EXPECT_NEAR(sums.net + sale.discount, amountBeside(text, QStringLiteral("الإجمالي قبل الضريبة")), 0.001);
    EXPECT_NEAR(sums.total, sale.total, 0.001);
}

TEST(PrintedSale, TimesPrintInTheShopsLocalTime) {
    TempAppSupport dir;
    const LocalZone riyadh("Asia/Riyadh");
    const struct {
        const char* stored;
        const char* printed;
    } cases[] = {{"2025-03-07T18:05:30.000Z", "2025/03/07 09:05 PM"},
                 {"2025-03-07T21:05:30.000", "2025/03/07 09:05 PM"},
                 {"2025-03-07T22:30:00.000Z", "2025/03/08 01:30 AM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        DocSale sale = oneLineSale();
        sale.createdAt = *DateTime::parse(QString::fromLatin1(c.stored));
        EXPECT_TRUE(pdfText(receipt(sale)).contains(QString::fromLatin1(c.printed)));
        // The A4 prints the time beside the date.
        EXPECT_TRUE(pdfText(a4(sale)).contains(QString::fromLatin1(c.printed)));
    }
}

TEST(PrintedSale, ReturnsAndNotesPrintTheirAmountsTitleAndTheInvoiceTheyCorrect) {
    TempAppSupport dir;
    const struct {
        const char* type;
        double sign;
        QStringList receipt;
        QString a4Title;
    } cases[] = {
        {"Return", -1, {QStringLiteral("Credit note"), QStringLiteral("إشعار دائن")}, QStringLiteral("إشعار دائن مبسطة")},
        {"CreditNote", -1, {QStringLiteral("Credit note"), QStringLiteral("إشعار دائن")}, QStringLiteral("إشعار دائن مبسطة")},
        {"DebitNote", 1, {QStringLiteral("Debit note"), QStringLiteral("إشعار مدين")}, QStringLiteral("إشعار مدين مبسطة")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        DocSale sale = oneLineSale();
        sale.type = QString::fromLatin1(c.type);
        sale.items = {line(QStringLiteral("قهوة"), c.sign, 61.3, 9.195)};
        sale.discount = 0;
        sale.total = 70.5 * c.sign;
        sale.tax = 9.2 * c.sign;
        sale.cash = sale.total;
        sale.correctedInvoiceNo = QStringLiteral("000000041");

        const QString roll = pdfText(receipt(sale));
        for (const QString& part : c.receipt + QStringList{QStringLiteral("61.30"), QStringLiteral("9.20"), QStringLiteral("70.50"),
                                                           QStringLiteral("Original invoice"), QStringLiteral("000000041")})
            EXPECT_TRUE(roll.contains(part)) << part.toStdString() << "\n" << roll.toStdString();
        EXPECT_FALSE(roll.contains(QStringLiteral("Simplified Tax Invoice")));
        EXPECT_FALSE(roll.contains(QStringLiteral("-70.50")));

        const QString page = pdfText(a4(sale));
        for (const QString& part : {c.a4Title, QStringLiteral("9.20"), QStringLiteral("70.50"), QStringLiteral("61.30"),
                                    QStringLiteral("الفاتورة الأصلية"), QStringLiteral("000000041")})
            EXPECT_TRUE(page.contains(part)) << part.toStdString() << "\n" << page.toStdString();
        EXPECT_FALSE(page.contains(QStringLiteral("-70.50")));
        EXPECT_FALSE(page.contains(QStringLiteral("-9.20")));
    }
}

namespace {

// Every amount on the lines of `text` that hold `label`, the first of each line.
std::vector<double> amountsBeside(const QString& text, const QString& label) {
    static const QRegularExpression amount(QStringLiteral("-?[\\d,]+\\.\\d\\d"));
    std::vector<double> out;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.contains(label))
            if (const auto m = amount.match(line); m.hasMatch()) out.push_back(amountOf(m.captured(0)));
    return out;
}

double sum(const std::vector<double>& v) { return std::accumulate(v.begin(), v.end(), 0.0); }

// A return and a credit note of a weighed line at 15 % and a zero-rated one, with the total and
// the VAT summed over the lines without rounding, as they were stored before documents after a
// sale were put on the cent: the total less the VAT (141.53) is a cent off the rounded total
// less the rounded VAT (156.02 − 14.48).
DocSale unroundedNote(const char* type) {
    DocSale s = oneLineSale();
    s.type = QString::fromLatin1(type);
    const double sign = s.type == QLatin1String("Return") ? -1 : 1;
    const double price = 89.90 / 1.15;
    s.items = {line(QStringLiteral("لحم غنم"), sign * 1.235, price, price * 0.15, 0, QStringLiteral("كجم")),
               line(QStringLiteral("خبز"), sign * 1, 44.99, 0)};
    double total = 0, tax = 0;
    for (DocSaleLine l : s.items) {
        l.qty = std::fabs(l.qty);
        total += l.totalPrice();
        tax += l.taxAfterDisc() * l.qty;
    }
    s.discount = 0;
    s.total = s.cash = sign * total;
    s.tax = sign * tax;
    return s;
}

}  // namespace

// What a return or a credit note prints adds up: the lines' net to the total before VAT, the
// taxable amounts of the rates to it too, and that with the VAT to the total.
TEST(PrintedSale, ReturnsAndNotesStoredUnroundedAddUpToTheirTotals) {
    TempAppSupport dir;
    for (const char* type : {"Return", "CreditNote"}) {
        SCOPED_TRACE(type);
        const DocSale note = unroundedNote(type);
        const QString page = pdfText(a4(note));
        const A4Columns sums = a4Columns(page);
        ASSERT_EQ(sums.rows, 2) << page.toStdString();
        const double before = amountBeside(page, QStringLiteral("الإجمالي قبل الضريبة"));
        EXPECT_NEAR(before, sums.net, 0.001) << page.toStdString();
        EXPECT_NEAR(sum(amountsBeside(page, QStringLiteral("الخاضع للضريبة"))), before, 0.001);
        EXPECT_NEAR(before + amountBeside(page, QStringLiteral("القيمة المضافة")), sums.total, 0.001);

        const QString roll = pdfText(receipt(note));
        const double price = amountBeside(roll, QStringLiteral("Price"));
        EXPECT_NEAR(sum(amountsBeside(roll, QStringLiteral("Taxable"))), price, 0.001) << roll.toStdString();
        EXPECT_NEAR(price + amountBeside(roll, QStringLiteral("Tax ")), amountBeside(roll, QStringLiteral("Total")), 0.001)
            << roll.toStdString();
    }
}

TEST(PrintedSale, DiscountFeesAndVatRatesPrintAsTheyMoveTheTotal) {
    TempAppSupport dir;
    const struct {
        const char* name;
        std::function<void(DocSale&)> change;
        QStringList onReceipt, notOnReceipt, onA4, notOnA4, rateRows;
    } cases[] = {
        {"discount fee",
         [](DocSale& s) {
             s.fees = {DocSaleFee{QStringLiteral("خصم ولاء"), QStringLiteral("Loyalty"), 5, true}};
             s.total = 202;
         },
         {QStringLiteral("-5.00"), QStringLiteral("Loyalty")}, {}, {QStringLiteral("-5.00")}, {}},
        {"a zero-rated line beside a standard one",
         [](DocSale& s) {
             s.items.push_back(line(QStringLiteral("خبز"), 1, 50, 0));
             s.total = 257;
         },
         {QStringLiteral("VAT"), QStringLiteral("Taxable"), QStringLiteral("180.00"), QStringLiteral("50.00")},
         {},
         {QStringLiteral("الخاضع للضريبة"), QStringLiteral("180.00"), QStringLiteral("50.00")},
         {},
         {QStringLiteral("VAT (15%)"), QStringLiteral("VAT (0%)"), QStringLiteral("Taxable (15%)"),
          QStringLiteral("Taxable (0%)")}},
        {"zero-rated lines only",
         [](DocSale& s) {
             s.items = {line(QStringLiteral("خبز"), 2, 50, 0)};
             s.discount = 0;
             s.tax = 0;
             s.total = 100;
         },
         {}, {QStringLiteral("15%"), QStringLiteral("VAT (")}, {QStringLiteral("0%")}, {QStringLiteral("15%")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocSale sale = oneLineSale();
        c.change(sale);
        const QString rollPath = receipt(sale);
        const QString roll = pdfText(rollPath);
        for (const QString& p : c.onReceipt) EXPECT_TRUE(roll.contains(p)) << p.toStdString() << "\n" << roll.toStdString();
        for (const QString& p : c.notOnReceipt) EXPECT_FALSE(roll.contains(p)) << p.toStdString();
        // Each rate by its own name; the words are read from their boxes, since a text reader
        // reorders a line that mixes the two directions.
        const QVector<PdfWord> words = pdfWords(rollPath);
        for (const QString& p : c.rateRows) EXPECT_EQ(readsInOrder(words, p), QString()) << p.toStdString();
        const QString page = pdfText(a4(sale));
        for (const QString& p : c.onA4) EXPECT_TRUE(page.contains(p)) << p.toStdString() << "\n" << page.toStdString();
        for (const QString& p : c.notOnA4) EXPECT_FALSE(page.contains(p)) << p.toStdString();
    }
}

TEST(PrintedSale, FiguresSpreadTheSalesRoundedTotalsOverItsLines) {
    const struct {
        const char* name;
        DocSale sale;
    } cases[] = {{"register sale", registerSale(40)}, {"one line", oneLineSale()}, {"long sale", longSale(25)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SaleFigures fig = saleFigures(c.sale);
        ASSERT_EQ(fig.lines.size(), c.sale.items.size());
        double total = 0, vat = 0;
        for (const PrintedLine& l : fig.lines) {
            EXPECT_NEAR(l.total, l.net + l.vat, 1e-9);
            EXPECT_NEAR(l.net * 100, std::round(l.net * 100), 1e-6);
            total += l.total;
            vat += l.vat;
        }
        EXPECT_NEAR(total, money::roundTo(c.sale.total, 2), 0.001);
        EXPECT_NEAR(vat, money::roundTo(c.sale.tax, 2), 0.001);
    }
}
