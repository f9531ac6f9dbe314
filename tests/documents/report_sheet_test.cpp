/*
 * Builds sales, purchase and statement PDFs from small made-up documents, then reads the files
 * back as text, as positioned words and as pixels to check what was printed. The helpers turn a
 * few numbers into sales, sales into a sheet, and a sheet's words into row strings that tests
 * compare with literals. Each test starts with a TempAppSupport, whose folder receives the sheets.
 * Sales and purchases sheets share one path there, so a sheet has to be read before the next
 * report replaces it. Expected figures depend on the dates and numbers the helpers assign, so
 * changing a helper shifts many tests.
 */
#include "korvi_shared/documents/invoice_a4.h"
#include "korvi_shared/ledger/ledger_narration.h"
#include "korvi_shared/purchases/purchases_utils.h"
#include "korvi_shared/sales/sales_utils.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/interface_language.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>

using namespace korvi;
using namespace korvi::test;

namespace {

const DateTime kStart = DateTime::fromCivil(2025, 3, 1);
// The last minute of the month, so the period covers the whole of 31 March. Neither this date nor
// the start is given to a document by sales() for the small counts used here, so both can be
// looked up in the heading.
const DateTime kEnd = DateTime::fromCivil(2025, 3, 31, 23, 59);

// The amounts are stored as given and are not worked out from the quantities, so a case can pair
// any total with any list of lines. Each entry in qtys becomes one line of the sale: {2, 3} gives
// two lines, five units in all.
Sell sale(int n, double total, double tax, double discount = 0, std::vector<double> qtys = {1},
          const char* type = "Cash") {
    Sell s;
    // Gives nine digits starting with 1 (n = 7 gives 100000007), the shape that tableRows and
    // documentRowsOn look for to recognise a document row.
    s.invoiceNo = QStringLiteral("%1").arg(100000000 + n);
    s.type = QString::fromLatin1(type);
    // The remainder keeps the day between 1 and 28, so any non-negative n gives a valid March
    // date. Sale 1 falls on 2 March and sale 28 on 1 March; the expected row dates follow from
    // this.
    s.createdAt = DateTime::fromCivil(2025, 3, 1 + n % 28, 10, 0);
    s.total = total;
    s.tax = tax;
    s.discount = discount;
    for (double q : qtys) {
        SellItem l;
        l.qty = q;
        s.items.push_back(l);
    }
    return s;
}

std::vector<Sell> sales(int n) {
    std::vector<Sell> out;
    // Counts from 1, so the first number is 100000001 and the first date 2025-03-02, which later
    // tests look up by value. Each sale nets 20 (23 less 3 tax).
    for (int i = 1; i <= n; ++i) out.push_back(sale(i, 23, 3));
    return out;
}

QString salesSheet(std::vector<Sell> list, const ReportFilters& filters = {}) {
    SalesUtils utils;
    utils.generateData(std::move(list));
    // The end of the period goes before the start. Both are DateTime, so swapping them would still
    // compile and only the heading check would show it.
    return InvoiceA4::createSalesReport(sampleDevice(), kEnd, kStart, docFont(), utils, filters);
}

// Covers the block U+0600 to U+06FF. Western digits, punctuation and Turkish letters lie outside
// it, so figures and dates never count as Arabic.
bool hasArabic(const QString& t) { return t.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))); }

// The figures of one page's line through the given word, left to right. Arabic words come back
// from the PDF one letter at a time and are left out.
QStringList lineOf(const QVector<PdfWord>& words, const PdfWord& at) {
    QVector<PdfWord> line;
    // Words belong to the same line when their vertical middles are less than 4 units apart.
    // Middles are compared rather than tops because cells in one row are printed at different
    // sizes.
    for (const PdfWord& w : words)
        if (w.page == at.page && !hasArabic(w.text) && std::fabs((w.y0 + w.y1) / 2 - (at.y0 + at.y1) / 2) < 4) line << w;
    // The words may come in any order, so the left edge decides the column order that the expected
    // strings rely on.
    std::sort(line.begin(), line.end(), [](const PdfWord& a, const PdfWord& b) { return a.x0 < b.x0; });
    QStringList out;
    for (const PdfWord& w : line) out << w.text;
    return out;
}

// Each document row and the total row (its date is "--"), as "a | b | …", in reading order.
std::vector<std::string> tableRows(const QVector<PdfWord>& words) {
    std::vector<std::string> rows;
    for (const PdfWord& w : words) {
        // A nine-digit number starting with 1 marks a sale and one starting with 2 a purchase. The
        // anchors demand that the whole word matches, so amounts with a decimal point and dates
        // are not taken for row markers.
        const bool number = QRegularExpression(QStringLiteral("^[12]\\d{8}$")).match(w.text).hasMatch();
        if (number || w.text == QStringLiteral("--")) rows.push_back(lineOf(words, w).join(QStringLiteral(" | ")).toStdString());
    }
    return rows;
}

// Pages count from 1. Only numbers starting with 1 are counted, so this works for sales sheets;
// purchase numbers here start with 2, and the total row has no number and adds nothing.
int documentRowsOn(const QString& path, int page) {
    return int(pdfText(path, page).count(QRegularExpression(QStringLiteral("\\b1\\d{8}\\b"))));
}

}  // namespace

// A page holds eleven document rows, and the total row needs room of its own: with exactly 11
// documents it moves to a second page with no documents, hence {11, 0}. With none, one page still
// carries the total row.
TEST(DocumentsReportSheet, ElevenDocumentsAPageAndTheTotalRowOnTheLastPageOnly) {
    TempAppSupport dir;
    const struct {
        int documents;
        QVector<int> rowsPerPage;
    } cases[] = {{0, {0}}, {1, {1}}, {11, {11, 0}}, {12, {11, 1}}, {23, {11, 11, 1}}};
    for (const auto& c : cases) {
        const QString path = salesSheet(sales(c.documents));
        keepForViewing(path, QStringLiteral("sales_sheet_%1.pdf").arg(c.documents));
        // The name is the same for each case, so each report overwrites the one before.
        EXPECT_EQ(path, dir.file(QStringLiteral("sheet_1.pdf")));
        const PdfInfo info = pdfInfo(path);
        const int pages = int(c.rowsPerPage.size());
        // Has to stop the test on a mismatch, because the loop below asks for pages by the
        // expected count.
        ASSERT_EQ(info.pages, pages) << c.documents;
        // A4 in PDF points, 1/72 inch each.
        EXPECT_NEAR(info.width, 595, 0.5);
        EXPECT_NEAR(info.height, 842, 0.5);
        for (int p = 1; p <= pages; ++p) {
            const QString text = pdfText(path, p);
            EXPECT_EQ(documentRowsOn(path, p), c.rowsPerPage[p - 1]) << c.documents << " page " << p;
            EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("%1\\s*/\\s*%2").arg(p).arg(pages))))
                << c.documents << " page " << p << "\n" << text.toStdString();
            // Every page is built whole: shop, title, column header row.
            for (const char* part : {"مطعم الواحة", "المبيعات", "رقم الفاتورة", "إجمالي الفاتورة", "الصافي"})
                EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " page " << p;
            // The column heading "إجمالي الفاتورة" is on each page but lacks the article, so it
            // does not contain this word. Only the total row can match.
            EXPECT_EQ(text.contains(QStringLiteral("الإجمالي")), p == pages) << c.documents << " page " << p;
        }
    }
}

// Discount is shown but not taken off the net: 115 with 15 tax and 10 discount nets 100, not 90.
// The thousands case also pins a difference in format, as a document row prints its total as
// 1234.50 while the total row prints 1,234.50.
TEST(DocumentsReportSheet, RowsAndTotalRowShowTheFiguresInTheirFormats) {
    TempAppSupport dir;
    const struct {
        const char* name;
        std::vector<Sell> list;
        std::vector<std::string> rows;  // left to right: total, tax, discount, net, quantity, date, number
    } cases[] = {
        {"no documents", {}, {"0.00 | 0.00 | 0.00 | 0.00 | 0 | --"}},
        // net is total − tax in the row and in the total row alike
        {"discounted sale",
         {sale(1, 115, 15, 10)},
         {"115.00 | 15.00 | 10.00 | 100.00 | 1 | 2025-03-02 | 100000001",
          "115.00 | 15.00 | 10.00 | 100.00 | 1 | --"}},
        {"thousands",
         {sale(2, 1234.5, 161.02)},
         {"1234.50 | 161.02 | 0.00 | 1,073.48 | 1 | 2025-03-03 | 100000002",
          "1,234.50 | 161.02 | 0.00 | 1,073.48 | 1 | --"}},
        {"boxes and pieces",
         {sale(3, 50, 0, 0, {2, 3})},
         {"50.00 | 0.00 | 0.00 | 50.00 | 5 | 2025-03-04 | 100000003",
          "50.00 | 0.00 | 0.00 | 50.00 | 5 | --"}},
        // Weighed quantities print to the gram, and the printed rows add up to the printed total
        // (to two decimals three rows of 0.125 would print 0.13 each against 0.38).
        {"weighed",
         {sale(6, 10, 0, 0, {0.125}), sale(7, 10, 0, 0, {0.125}), sale(8, 10, 0, 0, {0.125})},
         {"10.00 | 0.00 | 0.00 | 10.00 | 0.125 | 2025-03-07 | 100000006",
          "10.00 | 0.00 | 0.00 | 10.00 | 0.125 | 2025-03-08 | 100000007",
          "10.00 | 0.00 | 0.00 | 10.00 | 0.125 | 2025-03-09 | 100000008",
          "30.00 | 0.00 | 0.00 | 30.00 | 0.375 | --"}},
        // A credit note lowers the sums: its row shows it as the sums count it, so each column
        // adds up to its total; its lines move no goods.
        {"sale and credit note",
         {sale(4, 115, 15, 0, {2}), sale(5, 23, 3, 0, {1}, "CreditNote")},
         {"115.00 | 15.00 | 0.00 | 100.00 | 2 | 2025-03-05 | 100000004",
          "-23.00 | -3.00 | 0.00 | -20.00 | 0 | 2025-03-06 | 100000005",
          "92.00 | 12.00 | 0.00 | 80.00 | 2 | --"}},
    };
    for (const auto& c : cases) {
        const QString path = salesSheet(c.list);
        // Comparing the whole list also catches a missing or extra row and a wrong order, not just
        // wrong figures.
        EXPECT_EQ(tableRows(pdfWords(path)), c.rows) << c.name << "\n" << pdfText(path).toStdString();
    }
}

TEST(DocumentsReportSheet, HeadingNamesThePeriodAndOnlyTheFiltersChosen) {
    TempAppSupport dir;
    Account customer;
    customer.name = QStringLiteral("مؤسسة النور");
    customer.accountNo = QStringLiteral("12301");
    const struct {
        const char* name;
        ReportFilters filters;
        QStringList present, absent;
    } cases[] = {
        {"none", {}, {}, {"المستخدم", "رقم الحساب", "الحساب"}},
        {"user", {QStringLiteral("سارة"), std::nullopt}, {"المستخدم", "سارة"}, {"رقم الحساب"}},
        {"account", {std::nullopt, customer}, {"رقم الحساب", "12301", "الحساب", "مؤسسة النور"}, {"المستخدم"}},
    };
    for (const auto& c : cases) {
        // Two sales fall on 2 and 3 March, so the period's dates looked up below can come only
        // from the heading.
        const QString path = salesSheet(sales(2), c.filters);
        keepForViewing(path, QStringLiteral("sales_sheet_%1.pdf").arg(QLatin1String(c.name)));
        const QString text = pdfText(path);
        for (const QString& part : c.present) EXPECT_TRUE(text.contains(part)) << c.name << " " << part.toStdString();
        for (const QString& part : c.absent) EXPECT_FALSE(text.contains(part)) << c.name << " " << part.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("الصفحة"))) << c.name;
        // Read from the right: the start, "إلى", the end.
        const QVector<PdfWord> words = pdfWords(path);
        const PdfWord* start = findWord(words, QStringLiteral("2025-03-01"));
        const PdfWord* end = findWord(words, QStringLiteral("2025-03-31"));
        // A date that was not found gives null, so the test must stop before the positions are
        // read.
        ASSERT_TRUE(start && end) << c.name;
        // The start's left edge must lie more than 100 units right of the end's right edge, which
        // proves the right-to-left order on the page itself and not just in the extracted text.
        EXPECT_GT(start->x0, end->x1 + 100) << c.name;
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("2025-03-31\\s+إلى\\s+2025-03-01")))) << c.name;
    }
}

TEST(DocumentsReportSheet, PurchasesSheetCountsReturnsAgainstAndReplacesTheSalesSheet) {
    TempAppSupport dir;
    // Written first so that the purchases sheet has a sales sheet to replace; the equal paths and
    // the missing sales title below show that it did.
    const QString first = salesSheet(sales(1));
    Buy bought;
    bought.invoiceNo = QStringLiteral("200000001");
    bought.supplierName = QStringLiteral("مؤسسة التوريد");
    bought.type = QStringLiteral("Cash");
    bought.createdAt = DateTime::fromCivil(2025, 3, 9, 12, 0);
    bought.total = 230;
    bought.tax = 30;
    BuyItem l;
    l.qty = 4;
    bought.items = {l};
    Buy sentBack = bought;
    sentBack.invoiceNo = QStringLiteral("200000002");
    sentBack.type = QStringLiteral("Return");
    // A return carries negative amounts but a positive quantity, and the sheet prints that
    // quantity as -2. The totals then come to 230 - 115 = 115 and 4 - 2 = 2. A sales credit note
    // differs: its amounts are given as positive and its quantity prints as 0.
    sentBack.total = -115;
    sentBack.tax = -15;
    sentBack.items[0].qty = 2;
    PurchasesUtils utils;
    utils.generateData({bought, sentBack});
    const QString path = InvoiceA4::createPurchasesReport(sampleDevice(), kEnd, kStart, docFont(), utils);
    keepForViewing(path, QStringLiteral("purchases_sheet.pdf"));
    EXPECT_EQ(path, first);
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("المشتريات")));
    EXPECT_FALSE(text.contains(QStringLiteral("المبيعات")));
    const std::vector<std::string> expected{"230.00 | 30.00 | 0.00 | 200.00 | 4 | 2025-03-09 | 200000001",
                                            "-115.00 | -15.00 | 0.00 | -100.00 | -2 | 2025-03-09 | 200000002",
                                            "115.00 | 15.00 | 0.00 | 100.00 | 2 | --"};
    EXPECT_EQ(tableRows(pdfWords(path)), expected);
}

TEST(DocumentsReportSheet, CellsPrintAtTheirOwnSizes) {
    TempAppSupport dir;
    // The five figures 115, 15, 10, 100 and 3 all differ, so each text belongs to one column and
    // appears once in the document row and once in the total row.
    const QVector<PdfWord> words = pdfWords(salesSheet({sale(1, 115, 15, 10, {3})}));
    // The document row, then the total row, left to right; the invoice number (11 pt) measures the rest.
    const PdfWord* number = findWord(words, QStringLiteral("100000001"));
    ASSERT_TRUE(number);
    const struct {
        const char* text;
        int occurrence;
        double size;
    } cells[] = {{"115.00", 0, 12}, {"15.00", 0, 12}, {"10.00", 0, 14}, {"100.00", 0, 14}, {"3", 0, 12},
                 {"2025-03-02", 0, 11}, {"115.00", 1, 12}, {"10.00", 1, 12}, {"100.00", 1, 12}, {"3", 1, 12}};
    for (const auto& c : cells) {
        QVector<const PdfWord*> found;
        for (const PdfWord& w : words)
            if (w.text == QLatin1String(c.text)) found << &w;
        ASSERT_GT(found.size(), c.occurrence) << c.text;
        // Sorting from the top down makes occurrence 0 the document row and 1 the total row,
        // whatever order the words came in.
        std::sort(found.begin(), found.end(), [](const PdfWord* a, const PdfWord* b) { return a->y0 < b->y0; });
        // Sizes are compared as ratios to the 11 pt number, so the height need not equal the point
        // size. 12 pt should give about 1.09 and 14 pt about 1.27; one point is worth 0.09, so a
        // tolerance of 0.02 still tells neighbouring sizes apart.
        EXPECT_NEAR(found[c.occurrence]->height() / number->height(), c.size / 11, 0.02) << c.text << " " << c.occurrence;
    }
}

TEST(DocumentsReportSheet, LargeFiguresStayOnOneLine) {
    TempAppSupport dir;
    // The two sales sum to 197,530,864.20 with 25,764,895.34 tax, which leaves 171,765,968.86 net.
    // A figure that wrapped or was cut would no longer be found as one word.
    const QString path = salesSheet({sale(1, 98765432.1, 12882447.67, 1234567.89), sale(2, 98765432.1, 12882447.67)});
    const QVector<PdfWord> words = pdfWords(path);
    // The total row's figures shrink into their cells; the row's discount and net are cut at the edge.
    for (const char* whole : {"197,530,864.20", "25,764,895.34", "1,234,567.89", "171,765,968.86", "98765432.10"})
        EXPECT_TRUE(findWord(words, QLatin1String(whole))) << whole << "\n" << pdfText(path).toStdString();
    EXPECT_EQ(pdfInfo(path).pages, 1);
}

TEST(DocumentsReportSheet, OnlyTheTotalRowIsGrey) {
    TempAppSupport dir;
    const QString path = salesSheet(sales(1));
    const QVector<PdfWord> words = pdfWords(path);
    const PdfWord* dash = findWord(words, QStringLiteral("--"));
    const PdfWord* date = findWord(words, QStringLiteral("2025-03-02"));
    ASSERT_TRUE(dash && date);
    const double scale = 2;
    // Page images are counted from 0, unlike the text pages, which start at 1. Word positions must
    // be multiplied by the same scale to find their pixels.
    const QImage page = renderPage(path, 0, scale);
    // Beside the text in the date column, clear of the column rules.
    const auto shade = [&](const PdfWord* w) { return page.pixelColor(int((w->x0 - 6) * scale), int((w->y0 + w->y1) / 2 * scale)); };
    EXPECT_EQ(shade(dash), QColor(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(shade(date), QColor(Qt::white));
}

// The statement and purchases hold no data here, yet the font error must still be thrown.
TEST(DocumentsReportSheet, FontThatCannotBeReadFailsAndKeepsThePreviousFiles) {
    TempAppSupport dir;
    SalesUtils sales;
    sales.generateData({sale(1, 23, 3)});
    PurchasesUtils purchases;
    StatementUtils statement;
    const QString sheet = InvoiceA4::createSalesReport(sampleDevice(), kEnd, kStart, docFont(), sales);
    // The font comes before the start date here, while the two sheet functions take it after both
    // dates.
    const QString written = InvoiceA4::createAccountStatement(sampleDevice(), kEnd, docFont(), kStart, statement, QString());
    QFile sheetFile(sheet), statementFile(written);
    ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly) && statementFile.open(QIODevice::ReadOnly));
    const QByteArray sheetBytes = sheetFile.readAll(), statementBytes = statementFile.readAll();
    const QByteArray notAFont("not a font");
    EXPECT_THROW(InvoiceA4::createSalesReport(sampleDevice(), kEnd, kStart, notAFont, sales), std::runtime_error);
    // Purchases use the same path as the sales sheet, so the byte check on that one file covers
    // both failed calls.
    EXPECT_THROW(InvoiceA4::createPurchasesReport(sampleDevice(), kEnd, kStart, notAFont, purchases), std::runtime_error);
    EXPECT_THROW(InvoiceA4::createAccountStatement(sampleDevice(), kEnd, notAFont, kStart, statement, QString()),
                 std::runtime_error);
    // QFile refuses to open a file that is already open, and reopening also starts the second read
    // from the first byte again.
    sheetFile.close();
    statementFile.close();
    ASSERT_TRUE(sheetFile.open(QIODevice::ReadOnly) && statementFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(sheetFile.readAll(), sheetBytes);
    EXPECT_EQ(statementFile.readAll(), statementBytes);
}

// Written page by page from batches that do not fall on the pages' edges, the sheet reads as the
// one laid out whole did, the total row summed as the batches went; the first page also alone.
TEST(DocumentsReportSheet, SalesWrittenFromBatchesReadAsBefore) {
    TempAppSupport dir;
    QFile golden(QStringLiteral(KORVI_SOURCE_DIR "/tests/documents/golden/sales_sheet_23.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QString before = QString::fromUtf8(golden.readAll());
    const auto layoutText = [](const QString& path) {
        // The -layout option keeps the columns in place and "-" sends the text to standard output,
        // so a shifted column or changed spacing also counts as a difference.
        return runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    };
    // The sheet laid out in one go is checked against the stored text first, so a mismatch further
    // down points at the batch writing and not at the stored text.
    EXPECT_EQ(layoutText(salesSheet(sales(23))), before);

    const std::vector<Sell> all = sales(23);
    size_t at = 0;
    doc::DocumentProgress progress;
    // The position is captured by reference, so each call continues where the last one stopped:
    // batches of 5, 5, 5, 5 and 3, then empty ones. The first page ends after row 11, inside the
    // third batch, so rows must carry over a page break.
    const QString path = InvoiceA4::writeSalesReport(sampleDevice(), kEnd, kStart, docFont(), qint64(all.size()), [&] {
        std::vector<Sell> batch;
        for (; at < all.size() && batch.size() < 5; ++at) batch.push_back(all[at]);
        return batch;
    }, {}, &progress);
    EXPECT_EQ(path, dir.file(QStringLiteral("sheet_1.pdf")));
    EXPECT_EQ(layoutText(path), before);
    EXPECT_EQ(progress.pages(), 3);
    EXPECT_EQ(progress.totalPages(), 3);
    EXPECT_EQ(progress.rowsLeft(), 0);
    ASSERT_FALSE(progress.firstPage().isEmpty());
    EXPECT_EQ(pdfInfo(progress.firstPage()).pages, 1);
    // The separate first page must hold a full eleven rows, not just the first batch of five.
    EXPECT_EQ(documentRowsOn(progress.firstPage(), 1), 11);
}

// The sheets and the statement speak the interface's language, and an English one reads from
// the left: the invoice number's column first, the page at the left of its line.
TEST(DocumentsReportSheet, TheSheetAndTheStatementFollowTheInterfaceLanguage) {
    TempAppSupport dir;
    const struct {
        const char* code;
        bool leftToRight;
        const char* title;
        const char* invoiceNo;
        const char* statement;
        const char* opening;
    } cases[] = {{"en", true, "Sales", "Invoice", "Statement", "Opening"},
                 {"tr", true, "Satışlar", "Fatura", "Ekstresi", "Açılış"},
                 {"ar", false, "المبيعات", nullptr, "كشف حساب", "الرصيد الافتتاحي"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ReportFilters filters;
        {
            // This object lives only inside the block. The texts are copied out while it is in
            // force, and the reports are made afterwards, so their language has to come from the
            // texts passed to them.
            const InterfaceLanguage language(QString::fromLatin1(c.code));
            filters.texts = report_a4::ReportTexts::current();
        }
        filters.userName = QStringLiteral("Mona");
        const QString sheet = salesSheet(sales(3), filters);
        keepForViewing(sheet, QStringLiteral("sales_sheet_%1.pdf").arg(QLatin1String(c.code)));
        const QString text = pdfText(sheet);
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.title))) << text.toStdString();
        // The shop's name stays Arabic in each language, so it is removed first; any Arabic left
        // in the English or Turkish sheet is then an untranslated text.
        EXPECT_EQ(hasArabic(QString(text).remove(QStringLiteral("مطعم الواحة"))), !c.leftToRight) << text.toStdString();
        const QVector<PdfWord> words = pdfWords(sheet);
        const PdfWord* number = findWord(words, QStringLiteral("100000001"));
        const PdfWord* total = findWord(words, QStringLiteral("23.00"));
        ASSERT_TRUE(number && total);
        // One comparison serves both directions: the number lies left of the total in English and
        // Turkish, and right of it in Arabic.
        EXPECT_EQ(number->x0 < total->x0, c.leftToRight) << "the invoice number's column";
        if (c.invoiceNo) {
            // The invoice number's heading starts the header row.
            double first = 1e9;
            for (const PdfWord& w : words)
                if (w.text == QString::fromUtf8(c.invoiceNo)) first = std::min(first, w.x0);
            EXPECT_LT(first, 100);
        }
        const PdfWord* user = findWord(words, QStringLiteral("Mona"));
        const PdfWord* page = findWord(words, QStringLiteral("1"));
        ASSERT_TRUE(user && page);
        EXPECT_EQ(page->x0 < user->x0, c.leftToRight) << "the page at the line's start";

        StatementUtils utils;
        Account cash;
        cash.id = QStringLiteral("acc");
        cash.name = QStringLiteral("Cash");
        cash.accountNo = QStringLiteral("12101");
        cash.type = QStringLiteral("debtor");
        // With no entries the statement must still print its title and the opening balance line.
        utils.generateData({}, cash, {});
        const QString statement = pdfText(
            InvoiceA4::createAccountStatement(sampleDevice(), kEnd, docFont(), kStart, utils, QStringLiteral("Mona"), filters.texts));
        EXPECT_TRUE(statement.contains(QString::fromUtf8(c.statement))) << statement.toStdString();
        EXPECT_TRUE(statement.contains(QString::fromUtf8(c.opening))) << statement.toStdString();
        EXPECT_EQ(hasArabic(QString(statement).remove(QStringLiteral("مطعم الواحة"))), !c.leftToRight) << statement.toStdString();
    }
}
