/*
 * Checks the inventory report from its database reads up to the finished PDF. The query tests load
 * items, sales and purchases for a period, put them in a request and compare the computed figures
 * with sums worked out by hand. The form tests drive InventoryReportState as the screen would:
 * days first, then category and item, then format, then generate, whose result arrives later
 * through previewReady. Dates are fixed in 2025, with the form told what today is, so results
 * don't depend on the day of the run.
 */
#include "korvi_pos/screens/reports/inventory_report_queries.h"
#include "korvi_pos/screens/reports/inventory_report_state.h"
#include "tests/documents/pdf_probe.h"
#include "tests/inventory_report/inventory_report_fixture.h"
#include "tests/support/view_kit.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>

using namespace korvi;
using namespace korvi::test;

class InventoryReportStateTest : public InventoryReportFixture {};

TEST_F(InventoryReportStateTest, ItemsFollowTheCategoryAndItemChoices) {
    stockShop();
    // An empty optional leaves that filter open; the expected names are compared in order, so the
    // sequence of the rows matters too.
    struct Case {
        std::optional<QString> category, item;
        QStringList names;
    } cases[] = {
        {std::nullopt, std::nullopt, {"Tea", "Coffee", "Rice"}},
        {QStringLiteral("drinks"), std::nullopt, {"Tea", "Coffee"}},
        {QStringLiteral("drinks"), QStringLiteral("coffee"), {"Coffee"}},
    };
    for (const Case& c : cases) {
        QStringList names;
        for (const Item& item : reports::inventoryItems(db(), c.category, c.item)) {
            names << item.name;
            // Each item must arrive with its units loaded, the piece and the box, as quantities
            // are converted through them.
            EXPECT_EQ(item.units.size(), 2u) << item.name.toStdString();
        }
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(InventoryReportStateTest, TheWindowReadsClosedSalesAndEveryPurchaseOfItsWholeDays) {
    stockShop();
    // The period is closed at both ends of the day: midnight and the last millisecond count, while
    // midnight of the next day doesn't. The two excluded sales use 9 so that a leak would show in
    // the totals.
    addSaleOf("Cash", QStringLiteral("tea"), QStringLiteral("tea-pc"), 2, 5, at(2025, 3, 1, 0, 0));
    addSaleOf("Cash", QStringLiteral("tea"), QStringLiteral("tea-pc"), 2, 5, at(2025, 3, 1, 23, 59, 59, 999));
    addSaleOf("Cash", QStringLiteral("tea"), QStringLiteral("tea-pc"), 9, 5, at(2025, 3, 2, 0, 0));  // the next day
    addSaleOf("Cash", QStringLiteral("tea"), QStringLiteral("tea-pc"), 9, 5, at(2025, 3, 1, 12), "open");
    addSaleOf("CreditNote", QStringLiteral("tea"), QStringLiteral("tea-pc"), 1, 2, at(2025, 3, 1, 12));
    addPurchaseOf("Purchase", QStringLiteral("tea"), QStringLiteral("tea-box"), 1, 120, at(2025, 3, 1, 8));
    addPurchaseOf("Return", QStringLiteral("tea"), QStringLiteral("tea-pc"), 2, 10, at(2025, 3, 1, 9));
    const reports::DayPeriod day = reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 1));
    reports::InventoryReportRequest request;
    request.firstDay = request.lastDay = QDate(2025, 3, 1);
    request.items = reports::inventoryItems(db(), QStringLiteral("drinks"), QStringLiteral("tea"));
    request.sales = reports::windowSales(db(), day);
    request.purchases = reports::windowPurchases(db(), day);
    // Two closed cash sales and the credit note; the open sale and the next day's are left out.
    EXPECT_EQ(request.sales.documents.size(), 3u);
    // Three sale lines plus two purchase lines.
    EXPECT_EQ(reports::countWindowLines(db(), day), 5);
    const reports::InventoryReportData data = reports::EnhancedInventoryUtils().generateEnhancedReportData(request);
    ASSERT_EQ(data.itemReports.size(), 1u);
    const reports::InventoryItemReport& tea = *data.itemReports[0];
    // The credit note is not counted as a sale and its piece is not taken off the quantity, 2 + 2
    // = 4, but its amount is: 10 + 10 - 2 = 18.
    EXPECT_EQ(tea.salesCount, 2);
    EXPECT_DOUBLE_EQ(tea.totalSalesQty, 4);
    EXPECT_DOUBLE_EQ(tea.totalSalesPrice, 18);
    EXPECT_DOUBLE_EQ(tea.stockDays, 6);  // 24 / (4 a day)
    EXPECT_EQ(tea.purchasesCount, 1);
    // Counted in pieces: one box of 12 less the 2 returned. The return does not raise the purchase
    // count.
    EXPECT_DOUBLE_EQ(tea.totalPurchaseQty, 10);
    EXPECT_DOUBLE_EQ(tea.unitCost, 10);  // (120 - 20) / (12 - 2)
}

TEST_F(InventoryReportStateTest, FormNeedsBothDaysThenWritesTheChosenLayout) {
    stockShop();
    logIn();
    InventoryReportState form;
    form.setAppProviderObject(&provider);
    form.setToday(QDate(2025, 3, 31));
    form.loadCategories();
    ASSERT_EQ(form.categories().size(), 2);
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Select Date Range First"));
    // One day alone is not enough to generate.
    ASSERT_TRUE(form.pickDay(true, QStringLiteral("2025-03-10")));
    EXPECT_FALSE(form.canGenerate());
    ASSERT_TRUE(form.pickDay(false, QStringLiteral("2025-03-01")));  // before the start: reordered
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Generate A4 Report"));

    // Choices are positions in the lists the form currently offers, so the category has to be
    // chosen before an item index means anything.
    form.chooseCategory(0);
    EXPECT_EQ(form.items().size(), 2);
    form.chooseItem(1);
    EXPECT_EQ(form.chosenItemId(), QStringLiteral("coffee"));
    // -1 clears the category, and with it the item list and the chosen item, so no item from a
    // former category can narrow the report.
    form.chooseCategory(-1);
    EXPECT_TRUE(form.items().isEmpty());
    EXPECT_EQ(form.chosenItemId(), std::nullopt);

    form.chooseFormat(QStringLiteral("80mm"));
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Generate 80mm Report"));
    // Dated inside the reordered range; one box at 60 is the 60.00 looked for in the PDF. Rice is
    // a food item, so it also shows that the drinks filter is gone.
    addSaleOf("Cash", QStringLiteral("rice"), QStringLiteral("rice-box"), 1, 60, at(2025, 3, 5, 10));
    // Attached before generate so the signal can't be missed.
    QSignalSpy ready(&form, &ReportFormState::previewReady);
    ASSERT_TRUE(form.generate());
    EXPECT_FALSE(form.generate());  // one at a time
    ASSERT_TRUE(ready.wait(20000));
    const QString path = ready.first().first().toString();
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith(QStringLiteral("inventory_report_80mm_")));
    const QString text = pdfText(path);
    EXPECT_TRUE(text.contains(QStringLiteral("Rice"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("60.00")));
    // The printed range proves that the days picked as 10 then 1 were swapped, not just accepted.
    EXPECT_TRUE(text.contains(QStringLiteral("2025-03-01 to 2025-03-10")));
    EXPECT_FALSE(text.contains(QStringLiteral("Wash")));
}

// The window's lines are read either by one pass over the line table or by looking each sale's
// lines up: both give the same set. Lines of sales outside the window or still open stay out, a
// line without an item keeps its names, and a sale whose lines were stored apart gets them back
// together, numbered by its first line.
TEST_F(InventoryReportStateTest, BothWaysOfReadingTheWindowGiveTheSameLines) {
    stockShop();
    // Adds one line to an existing sale. A null item is stored as SQL NULL, and each line is named
    // Tea with a tax of 0.5.
    const auto line = [this](const QString& sale, const char* item, const char* unit, double qty, double price) {
        db().execute("INSERT INTO sales_items (id, invoiceId, item, name, unit, qty, price, tax) VALUES (?, ?, ?, 'Tea', ?, ?, ?, 0.5)",
                     Json::array({BsonId::generate().toStdString(), sale.toStdString(),
                                  item ? Json(item) : Json(nullptr), unit, qty, price}));
    };
    // One millisecond before the window opens.
    addSaleOf("Cash", QStringLiteral("tea"), QStringLiteral("tea-pc"), 9, 5, at(2025, 2, 28, 23, 59, 59, 999));
    addSaleOf("Cash", QStringLiteral("tea"), QStringLiteral("tea-pc"), 9, 5, at(2025, 3, 1, 12), "open");
    const QString first = addSale("Cash", 0, 0, at(2025, 3, 1, 9)), second = addSale("Cash", 0, 0, at(2025, 3, 1, 8));
    // Stored first, second, first on purpose: reading rows in table order would split the first
    // sale's lines around the second's.
    line(first, "tea", "tea-pc", 1, 5);
    line(second, nullptr, "x-pc", 2, 3);
    line(first, "tea", "tea-box", 1, 60);
    addSaleOf("Cash", QStringLiteral("tea"), QStringLiteral("tea-pc"), 9, 5, at(2025, 3, 2, 0));

    const reports::DayPeriod day = reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 1));
    // The last argument forces the way of reading: true for the pass over the line table, false
    // for the lookup by sale.
    const reports::MovementSet scanned = reports::windowSales(db(), day, true);
    const reports::MovementSet looked = reports::windowSales(db(), day, false);
    for (const reports::MovementSet* set : {&scanned, &looked}) {
        ASSERT_EQ(set->documents.size(), 2u);
        EXPECT_EQ(set->documents[0].createdAt, at(2025, 3, 1, 9));
        EXPECT_EQ(set->documents[1].createdAt, at(2025, 3, 1, 8));
        ASSERT_EQ(set->lines.size(), 3u);
        // Columns are document index, item, name, unit, quantity, price and tax. A line with an
        // item comes back with an empty name; only the one without an item carries its own.
        const std::vector<std::tuple<int, QString, QString, QString, double, double, double>> expected = {
            {0, "tea", "", "tea-pc", 1, 5, 0.5}, {0, "tea", "", "tea-box", 1, 60, 0.5}, {1, "", "Tea", "x-pc", 2, 3, 0.5}};
        for (size_t i = 0; i < expected.size(); ++i) {
            // Item, name and unit are references into the texts of the set that holds the line, so
            // they must be resolved through that same set.
            const reports::MovementLine& l = set->lines[i];
            EXPECT_EQ(std::tuple(l.document, set->text(l.item), set->text(l.name), set->text(l.unit), l.qty, l.price, l.tax),
                      expected[i])
                << i;
            EXPECT_EQ(l.nameEn, 0);
        }
    }

    reports::InventoryReportRequest request;
    request.firstDay = request.lastDay = QDate(2025, 3, 1);
    request.items = reports::inventoryItems(db(), QStringLiteral("drinks"), QStringLiteral("tea"));
    request.sales = scanned;
    const reports::InventoryReportData data = reports::EnhancedInventoryUtils().generateEnhancedReportData(request);
    ASSERT_EQ(data.itemReports.size(), 1u);
    const reports::InventoryItemReport& tea = *data.itemReports[0];
    EXPECT_EQ(tea.salesCount, 2);  // the line without an item counts by its name
    // 1 piece + 1 box of 12 = 13, and 5 + 60 = 65. The line without an item adds to the count of
    // sales but not to these sums, and tax stays out of the amount.
    EXPECT_DOUBLE_EQ(tea.totalSalesQty, 13);
    EXPECT_DOUBLE_EQ(tea.totalSalesPrice, 65);
}

// A catalogue of many pages: the first page arrives alone while the rest is written, the pages
// and rows left keep moving, closing it stops the making (nothing is handed on), and asking again
// writes the whole report.
TEST_F(InventoryReportStateTest, LongReportShowsItsFirstPageThenStopsWhenClosed) {
    logIn();
    // One transaction around all the inserts avoids a commit for each of the 4500 rows.
    db().transaction([&] {
        for (int i = 0; i < 1500; ++i) addItem(QStringLiteral("i%1").arg(i), QStringLiteral("صنف %1").arg(i), QStringLiteral("c"), i);
    });
    InventoryReportState form;
    form.setAppProviderObject(&provider);
    form.setShown(true);
    form.setToday(QDate(2025, 3, 31));
    ASSERT_TRUE(form.pickDay(true, QStringLiteral("2025-03-01")));
    ASSERT_TRUE(form.pickDay(false, QStringLiteral("2025-03-31")));

    // The same form runs twice, closed early and then left to finish, so the second pass also
    // proves that a cancelled run leaves the form usable.
    for (const bool closeEarly : {true, false}) {
        LongGeneration run(form);
        QSignalSpy& ready = run.ready;
        const QStringList& seen = run.seen;
        const QString firstPage = run.startToFirstPage(form);
        ASSERT_FALSE(firstPage.isEmpty());
        EXPECT_TRUE(firstPage.endsWith(QStringLiteral(".first.pdf"))) << firstPage.toStdString();
        EXPECT_EQ(pdfInfo(firstPage).pages, 1);
        if (closeEarly) {
            // The pages are counted first, then drawn, "Page n of N" giving the final count.
            ASSERT_TRUE(ViewKit::waitFor([&] { return form.generator().progress()->pages() > 0; }, 60000));
            const int total = form.generator().progress()->totalPages();
            EXPECT_GT(total, 100);
            // The total must also appear in the progress text the user sees, not just in the
            // counter.
            ASSERT_TRUE(ViewKit::waitFor([&] { return !seen.isEmpty() && seen.back().contains(QString::number(total)); }, 30000))
                << seen.join(QLatin1Char('\n')).toStdString();
            form.cancel();
            EXPECT_FALSE(form.busy());
            // Waits for something that must not happen: a late previewReady within 1.5 seconds of
            // the cancel fails the test.
            EXPECT_FALSE(ready.wait(1500));
            // The full report's path is the first page's with its ending swapped: x.first.pdf
            // becomes x.pdf.
            const QString whole = firstPage.chopped(int(QStringLiteral(".first.pdf").size())) + QStringLiteral(".pdf");
            EXPECT_FALSE(QFile::exists(whole));
            // Its first page's file goes with the stopped run.
            EXPECT_TRUE(ViewKit::waitFor([&] { return !QFile::exists(firstPage); }, 30000));
        } else {
            ASSERT_TRUE(ready.wait(120000));
            EXPECT_FALSE(form.busy());
            EXPECT_GT(pdfInfo(ready.first().first().toString()).pages, 100);
            // The whole report took the first page's place; that page's file is not left behind.
            EXPECT_FALSE(QFile::exists(firstPage));
        }
    }
}
