/*
 * These tests print inventory reports to PDF, on A4 pages and on an 80 mm roll, and read the
 * result back through text and page information. The reports are filled in by hand and not
 * calculated, so a failure here points to the layout. The A4 document is made in two ways, whole
 * in memory and page by page into a file, and both must give the same text in the same places.
 * Each test that makes a document first creates a TempAppSupport, which gives the files a
 * directory of their own.
 */
#include "korvi_shared/documents/inventory_pdf_generator.h"

#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/documents/pdf_words.h"
#include "tests/support/interface_language.h"
#include "korvi_shared/documents/page_stream.h"
#include "tests/support/test_env.h"

#include <gtest/gtest.h>

#include <QFileInfo>

using namespace korvi;
using namespace korvi::reports;
using namespace korvi::test;

namespace {

// An item takes one row plus one for each unit, so 9 units make 10 rows. Plain and bilingual names
// are the same, so a check does not depend on which one is printed. An item with sales also gets
// three invoices.
ItemReportRef itemWithUnits(const QString& name, int units, double sold = 0) {
    auto r = std::make_shared<InventoryItemReport>();
    r->itemName = r->bilingualItemName = name;
    r->primaryUnit = r->bilingualPrimaryUnit = QStringLiteral("حبة");
    r->currentQty = 12;
    r->totalSalesPrice = sold;
    r->salesCount = sold > 0 ? 3 : 0;
    for (int i = 0; i < units; ++i) {
        InventoryUnitBreakdown b;
        b.unitName = b.bilingualUnitName = QStringLiteral("U%1").arg(i);
        b.totalPurchaseQty = 4;
        r->unitBreakdowns.push_back(b);
    }
    return r;
}

InventoryReportData reportOf(std::vector<ItemReportRef> items) {
    InventoryReportData data;
    data.firstDay = QDate(2026, 3, 1);
    data.lastDay = QDate(2026, 3, 30);
    data.generatedAt = DateTime::fromCivil(2026, 3, 31, 9, 15);
    data.itemReports = std::move(items);
    data.totals.totalItems = int(data.itemReports.size());
    // This total is not the sum of the items' sales, so finding it on the page shows that the
    // totals are printed as given and not added up again.
    data.totals.totalSalesAmount = 1234.5;
    return data;
}

// Reduces the chunks to their item counts, so a test can compare how the items are divided.
std::vector<size_t> chunkSizes(const std::vector<ItemReportRef>& items) {
    std::vector<size_t> sizes;
    for (const auto& chunk : InventoryPdfGenerator::chunkItems(items)) sizes.push_back(chunk.size());
    return sizes;
}

// Six items, one of 31 rows, under a chosen category: seven pages.
InventoryReportData sixItems() {
    std::vector<ItemReportRef> items;
    // The first item has 31 rows, more than the 25 a chunk normally holds, and the other five have
    // 10 each.
    for (int i = 0; i < 6; ++i) items.push_back(itemWithUnits(QStringLiteral("Item%1").arg(i), i == 0 ? 30 : 9, 50));
    InventoryReportData data = reportOf(items);
    CategorySummary drinks;
    drinks.categoryName = drinks.bilingualCategoryName = QStringLiteral("Drinks");
    drinks.itemCount = 6;
    drinks.totalSalesAmount = 300;
    data.categorySummaries = {drinks};
    Category category;
    category.name = QStringLiteral("مشروبات");
    // The chosen category's name differs from that of the summary row, so the two can be found
    // separately in the text.
    data.selectedCategory = category;
    return data;
}

// Page 0 stands for the whole document; another number limits the text to that page. The layout
// option keeps the columns in place, which makes a comparison of this text also a comparison of
// positions.
QString layoutText(const QString& path, int page = 0) {
    QStringList args{QStringLiteral("-layout")};
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return runTool(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}

}  // namespace

TEST(InventoryDocument, ItemsAreChunkedWholeUpToTwentyFiveRows) {
    const auto tenRows = [] { return itemWithUnits(QStringLiteral("a"), 9); };
    // Two items of 10 rows make 20; a third would make 30 and pass the limit of 25, so it starts
    // the next chunk whole.
    EXPECT_EQ(chunkSizes({tenRows(), tenRows(), tenRows()}), (std::vector<size_t>{2, 1}));
    std::vector<ItemReportRef> single(26, itemWithUnits(QStringLiteral("b"), 0));
    EXPECT_EQ(chunkSizes(single), (std::vector<size_t>{25, 1}));
    // An item of 31 rows is over the limit by itself. It is not split but gets a chunk of its own,
    // and the single row before it closes its chunk early.
    EXPECT_EQ(chunkSizes({itemWithUnits(QStringLiteral("c"), 0), itemWithUnits(QStringLiteral("d"), 30)}),
              (std::vector<size_t>{1, 1}));
    EXPECT_TRUE(chunkSizes({}).empty());
}

TEST(InventoryDocument, A4PrintsTotalsCategoriesItemsAndPageFooters) {
    TempAppSupport support;
    const InventoryReportData data = sixItems();
    const QString path = InventoryPdfGenerator::generate(sampleDevice(), docFont(), QStringLiteral("A4"), data,
                                                         QStringLiteral("Khalid"));
    keepForViewing(path, QStringLiteral("inventory_a4.pdf"));
    // The document must land in the temporary directory and nowhere else, otherwise test runs
    // would leave files in the user's data.
    EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(support.path()).absoluteFilePath());
    // The name is a number with an optional second number behind it, which leaves room to tell
    // apart documents made at the same moment.
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(QStringLiteral("^inventory_report_\\d+(_\\d+)?\\.pdf$"))));
    const PdfInfo info = pdfInfo(path);
    ASSERT_GT(info.pages, 1);
    // A4 is 595 points wide.
    EXPECT_NEAR(info.width, 595, 1);
    const QVector<PdfWord> words = pdfWords(path);
    // The last item and the last unit of the longest item are among the words, so a page dropped
    // or cut off at the end would be noticed. The total must show its thousands separator and two
    // decimals.
    for (const char* word : {"1,234.50", "Drinks", "Item0", "Item5", "U29", "Khalid", "2026-03-01", "2026-03-30"})
        EXPECT_TRUE(findWord(words, QString::fromUtf8(word))) << word;
    const QString all = pdfText(path);
    for (const char* phrase : {"ملخص الفئات", "تفاصيل الأصناف", "مشروبات", "فواتير", "—"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(phrase))) << phrase;
    const QString last = pdfText(path, info.pages);
    EXPECT_TRUE(last.contains(QStringLiteral("صفحة"))) << last.toStdString();
    // The footer of the last page has to name the page count, which is known once all pages are
    // laid out.
    EXPECT_TRUE(last.contains(QString::number(info.pages)));
}

// In an English interface the pages are English and read left to right: the item's name is the
// first column, on the left.
TEST(InventoryDocument, A4InTheInterfacesLanguage) {
    TempAppSupport support;
    InventoryReportData data = reportOf({itemWithUnits(QStringLiteral("Item0"), 3, 50)});
    CategorySummary drinks;
    drinks.categoryName = drinks.bilingualCategoryName = QStringLiteral("Drinks");
    drinks.itemCount = 1;
    CategorySummary unnamed;
    // This category carries the placeholder name, so the test can see whether it is replaced by a
    // text in the document's language.
    unnamed.categoryName = unnamed.bilingualCategoryName = kUnknownCategoryName;
    data.categorySummaries = {drinks, unnamed};
    InventoryA4Texts texts;
    {
        // The texts are taken while the interface is English, and the language object ends with
        // this block. The document is built after that, so English pages prove that buildA4 goes
        // by the texts it is given and not by the current language.
        const test::InterfaceLanguage english(QStringLiteral("en"));
        texts = InventoryA4Texts::current();
    }
    const QByteArray pdf = InventoryPdfGenerator::buildA4(sampleDevice(), docFont(), data, QStringLiteral("Khalid"), texts);
    writeAll(support.file(QStringLiteral("en.pdf")), pdf);
    // Runs of spaces and line breaks become single spaces, so a phrase is found even where the PDF
    // text breaks it up.
    const QString all = pdfText(support.file(QStringLiteral("en.pdf"))).simplified();
    for (const char* phrase : {"Inventory Report", "Report summary", "Categories summary", "Item details", "Stock value",
                               "Page 1 of 2", "Created by: Khalid", "From 2026-03-01 to 2026-03-30", "Unknown category"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(phrase))) << phrase << "\n" << all.toStdString();
    for (const char* phrase : {"تقرير المخزون", "تفاصيل الأصناف", "صفحة", "الفئة"}) EXPECT_FALSE(all.contains(QString::fromUtf8(phrase))) << phrase;
    const QVector<PdfWord> words = pdfWords(support.file(QStringLiteral("en.pdf")));
    const PdfWord* name = findWord(words, QStringLiteral("Item0"));
    const PdfWord* profit = findWord(words, QStringLiteral("Profit"));
    // Both words must be found before their positions are read, since a word that is not there
    // gives a null pointer.
    ASSERT_TRUE(name && profit);
    EXPECT_LT(name->x0, profit->x0);
    // A category without a name is named in the document's own language.
    writeAll(support.file(QStringLiteral("ar.pdf")),
             InventoryPdfGenerator::buildA4(sampleDevice(), docFont(), data, QStringLiteral("Khalid"), InventoryA4Texts()));
    // Default texts are the Arabic ones, so the same data now shows the Arabic name for a missing
    // category and no trace of the English placeholder.
    const QString arabic = pdfText(support.file(QStringLiteral("ar.pdf")));
    EXPECT_TRUE(arabic.contains(QStringLiteral("بدون فئة"))) << arabic.toStdString();
    EXPECT_FALSE(arabic.contains(QStringLiteral("Unknown")));
}

// Written page by page, the pages read as the same document laid out whole did: the same text at
// the same places, the first page also alone beside it, the pages and rows counted to the end.
TEST(InventoryDocument, A4WrittenPageByPageReadsAsBefore) {
    TempAppSupport support;
    QFile golden(QStringLiteral(KORVI_SOURCE_DIR "/tests/documents/golden/inventory_a4.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // The expected text was saved from a finished document. Comparing it in full covers each
    // page's wording and placing, so a deliberate change in layout needs a new saved text.
    const QString before = QString::fromUtf8(golden.readAll());
    doc::DocumentProgress progress;
    // The empty braces stand for the default texts. The progress object is filled during the
    // writing and gives the page and row counts checked below.
    const QString path = InventoryPdfGenerator::writeA4(sampleDevice(), docFont(), sixItems(), QStringLiteral("Khalid"), {}, &progress);
    keepForViewing(path, QStringLiteral("inventory_a4_pages.pdf"));
    EXPECT_EQ(layoutText(path), before);
    EXPECT_EQ(progress.pages(), 7);
    EXPECT_EQ(progress.totalPages(), 7);
    EXPECT_EQ(progress.rowsLeft(), 0);
    ASSERT_FALSE(progress.firstPage().isEmpty());
    // The early first page is a PDF file of its own, readable apart from the full document.
    EXPECT_EQ(pdfInfo(progress.firstPage()).pages, 1);
    EXPECT_EQ(progress.pagesCounted(), 7);
    // The first page was written before the pages were counted: all of page 1, its footer
    // (the line with the user's name) without the count.
    const auto split = [](const QString& text) {
        // The user's name marks the footer line. If it also appeared elsewhere on the page, the
        // checks for exactly one footer line would fail.
        QStringList body, footer;
        for (const QString& line : text.split(QLatin1Char('\n')))
            (line.contains(QStringLiteral("Khalid")) ? footer : body) << line;
        return std::pair{body, footer};
    };
    const auto [earlyBody, earlyFooter] = split(layoutText(progress.firstPage()));
    const auto [body, footer] = split(layoutText(path, 1));
    EXPECT_EQ(earlyBody, body);
    ASSERT_EQ(earlyFooter.size(), 1);
    ASSERT_EQ(footer.size(), 1);
    EXPECT_TRUE(earlyFooter[0].contains(QStringLiteral("…"))) << earlyFooter[0].toStdString();
    // The early footer must not show the 7 of the final page count; an ellipsis takes its place.
    EXPECT_FALSE(earlyFooter[0].contains(QLatin1Char('7'))) << earlyFooter[0].toStdString();
    EXPECT_TRUE(footer[0].contains(QLatin1Char('7'))) << footer[0].toStdString();

    const QByteArray whole = InventoryPdfGenerator::buildA4(sampleDevice(), docFont(), sixItems(), QStringLiteral("Khalid"));
    writeAll(support.file(QStringLiteral("whole.pdf")), whole);
    // The document built whole in memory must give the same saved text, which ties the two ways of
    // making it together.
    EXPECT_EQ(layoutText(support.file(QStringLiteral("whole.pdf"))), before);
}

TEST(InventoryDocument, CancelledA4LeavesNoFile) {
    TempAppSupport support;
    doc::DocumentProgress progress;
    // Cancelling before the start means the first look at the progress already stops the work. The
    // writer must throw, not return a path to a partial document.
    progress.cancel();
    EXPECT_THROW(InventoryPdfGenerator::writeA4(sampleDevice(), docFont(), sixItems(), QStringLiteral("Khalid"), {}, &progress),
                 doc::DocumentCancelled);
    // The filter covers the names the generator gives its documents, so other files in the
    // directory do not matter.
    const QStringList left = QDir(support.path()).entryList({QStringLiteral("inventory_report_*")}, QDir::Files);
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}

TEST(InventoryDocument, EmptyReportHasTilesAndNoCategoryTable) {
    TempAppSupport support;
    const QByteArray pdf = InventoryPdfGenerator::buildA4(sampleDevice(), docFont(), reportOf({}), QStringLiteral("u"));
    writeAll(support.file(QStringLiteral("e.pdf")), pdf);
    const QString all = pdfText(support.file(QStringLiteral("e.pdf")));
    EXPECT_TRUE(all.contains(QStringLiteral("تفاصيل الأصناف")));
    // Without category summaries the whole section is left out, heading included, while the item
    // section keeps its heading even with no items.
    EXPECT_FALSE(all.contains(QStringLiteral("ملخص الفئات")));
}

TEST(InventoryDocument, RollShowsTwentyItemsAndCountsTheRest) {
    TempAppSupport support;
    std::vector<ItemReportRef> items;
    // One item more than the roll shows, so the count of the rest is 21 - 20 = 1. The first item
    // alone has a unit, which gives exactly one unit line to look for.
    for (int i = 1; i <= 21; ++i) items.push_back(itemWithUnits(QStringLiteral("Item%1").arg(i), i == 1 ? 1 : 0));
    const QString path = InventoryPdfGenerator::generate(sampleDevice(), docFont(), QStringLiteral("80mm"),
                                                         reportOf(items), QStringLiteral("Khalid"));
    keepForViewing(path, QStringLiteral("inventory_80.pdf"));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("inventory_report_80mm_")));
    const PdfInfo info = pdfInfo(path);
    EXPECT_EQ(info.pages, 1);
    // 80 mm are 80 / 25.4 x 72 = 226.77 points. The roll is a single page, however many items it
    // lists.
    EXPECT_NEAR(info.width, 226.77, 1);
    const QVector<PdfWord> words = pdfWords(path);
    EXPECT_TRUE(findWord(words, QStringLiteral("Item20")));
    EXPECT_FALSE(findWord(words, QStringLiteral("Item21")));
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("... and 1 more items")));
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("/ P 4 |")));  // the unit line's bought quantity
    EXPECT_TRUE(pdfText(path).contains(QStringLiteral("صنف آخر")));
}

TEST(InventoryDocument, NamesWithinOneMillisecondDiffer) {
    QStringList names;
    // The kinds alternate, so 25 names of each are made within moments. The time alone would
    // repeat, so something more has to keep the names apart.
    for (int i = 0; i < 50; ++i) names << InventoryPdfGenerator::fileName(i % 2 == 0);
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 50);
}

// An item's row and its unit's row show the same quantity, with its three decimals, on both sizes.
TEST(InventoryDocument, QuantitiesKeepTheirDecimalsOnItemAndUnitRows) {
    TempAppSupport support;
    // The helper gives a pointer to a const report, so a copy is made that can still be changed.
    // The copy has its own unit list, and the quantities below are set on both levels.
    auto rice = std::make_shared<InventoryItemReport>(*itemWithUnits(QStringLiteral("Rice"), 1));
    rice->currentQty = 17.415;
    rice->unitBreakdowns[0].currentQty = 17.415;
    // The sold quantity is set on the unit and not on the item, so finding 2.5 shows that the
    // unit's row was printed.
    rice->unitBreakdowns[0].totalSalesQty = 2.5;
    const ItemReportRef item = rice;
    for (const char* size : {"A4", "80mm"}) {
        SCOPED_TRACE(size);
        const QString path = InventoryPdfGenerator::generate(sampleDevice(), docFont(), QString::fromLatin1(size),
                                                             reportOf({item}), QStringLiteral("Khalid"));
        const QString text = pdfText(path);
        EXPECT_TRUE(text.contains(QStringLiteral("17.415"))) << text.toStdString();
        // The space after the number matters: "17.4 " finds a quantity cut to one decimal but not
        // the beginning of 17.415.
        EXPECT_FALSE(text.contains(QStringLiteral("17.4 "))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2.5"))) << text.toStdString();
    }
}
