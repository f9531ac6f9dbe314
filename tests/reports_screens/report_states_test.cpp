// The reports hub's tab table, the shifts list (pages, counters, the search pause, durations) and
// generation off the event loop: the documents written, a failure logged and said.
#include "korvi_pos/screens/reports/account_statement_report_state.h"
#include "korvi_pos/screens/reports/document_report_state.h"
#include "korvi_pos/screens/reports/report_queries.h"
#include "korvi_pos/screens/reports/reports_hub_state.h"
#include "korvi_pos/screens/reports/reports_registration.h"
#include "korvi_pos/screens/reports/shifts_report_state.h"
#include "korvi_pos/screens/reports/tax_report_state.h"
#include "korvi_shared/platform/app_support.h"
#include "tests/documents/doc_fixtures.h"
#include "tests/documents/pdf_probe.h"
#include "tests/documents/pdf_words.h"
#include "tests/reports_screens/reports_fixture.h"
#include "tests/support/interface_language.h"
#include "tests/support/view_kit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace korvi::test {
namespace {

TEST(ReportsHub, SixTabsOpeningOnShifts) {
    registerReportTypes();
    ReportsHubState hub;
    EXPECT_EQ(hub.selected(), 0);
    const char* keys[] = {"shifts", "sales", "purchases", "inventory", "accountStatement", "taxReport"};
    for (int i = 0; i < ReportsHubState::kTabCount; ++i) EXPECT_STREQ(ReportsHubState::kTabs[i].labelKey, keys[i]);
    ASSERT_EQ(hub.shownTabs().size(), 6);
    QSignalSpy changed(&hub, &ReportsHubState::changed);
    hub.select(0);  // the page shown: nothing changes
    EXPECT_EQ(changed.count(), 0);
    hub.select(ReportsHubState::kInventoryTab);
    EXPECT_EQ(hub.selectedPage().fileName(), QStringLiteral("InventoryReportPage.qml"));
    hub.selectShown(5);
    EXPECT_EQ(hub.selected(), 5);
    EXPECT_EQ(hub.selectedPage().fileName(), QStringLiteral("TaxReportPage.qml"));
    EXPECT_EQ(hub.selectedShown(), 5);
    // A new hub starts on the shifts again.
    EXPECT_EQ(ReportsHubState().selected(), 0);
}

class CountingShifts : public ShiftsReportState {
public:
    using ShiftsReportState::ShiftsReportState;
    void loadData() override {
        ++loads;
        ShiftsReportState::loadData();
    }
    int loads = 0;
};

class ShiftsStateTest : public ReportsFixture {
protected:
    void addShifts(int n) {
        for (int i = 0; i < n; ++i, ++added)
            addShift(QStringLiteral("user%1").arg(added), at(2025, 1, 1).addDays(added), at(2025, 1, 1, 8).addDays(added));
    }
    int added = 0;
};

TEST_F(ShiftsStateTest, PagesOfTwelveWithTheirSummaryAndButtons) {
    struct Case {
        int shifts, page;
        const char* summary;
        int rows, buttons;
        bool back, forward;
    } cases[] = {
        {0, 1, "Showing 1-0 of 0 sessions", 0, 0, false, false},
        {12, 1, "Showing 1-12 of 12 sessions", 12, 1, false, false},
        {13, 2, "Showing 13-13 of 13 sessions", 1, 2, true, false},
        {30, 3, "Showing 25-30 of 30 sessions", 6, 3, true, false},
        {100, 5, "Showing 49-60 of 100 sessions", 12, 5, true, true},
        {100, 9, "Showing 97-100 of 100 sessions", 4, 5, true, false},
    };
    int stored = 0;
    for (const Case& c : cases) {
        addShifts(c.shifts - stored);
        stored = c.shifts;
        ShiftsReportState list;
        list.setAppProviderObject(&provider);
        list.choosePage(c.page);
        EXPECT_EQ(list.pagerText(), QString::fromLatin1(c.summary)) << c.shifts;
        EXPECT_EQ(list.rows().size(), c.rows) << c.shifts;
        EXPECT_EQ(list.pageButtons().size(), c.buttons) << c.shifts;
        EXPECT_EQ(list.canGoBack(), c.back) << c.shifts;
        EXPECT_EQ(list.canGoForward(), c.forward) << c.shifts;
    }
    ShiftsReportState list;
    list.setAppProviderObject(&provider);
    list.loadData();
    EXPECT_EQ(list.pageCount(), 9);
    // Highest id first.
    EXPECT_EQ(list.rows()[0].toMap()[QStringLiteral("id")].toString(),
              QString::fromStdString(db().queryValue("SELECT MAX(id) FROM sessions").get<std::string>()));
}

TEST_F(ShiftsStateTest, CountersOfThePageAndTheOpenShiftsDuration) {
    const DateTime now = at(2025, 5, 1, 12);
    addShift(QStringLiteral("mona"), now.addMicros(-90LL * 60 * 1000000), std::nullopt);
    addShift(QStringLiteral("ali"), at(2025, 4, 30, 8), at(2025, 4, 30, 16, 5));
    addShift(QString(), at(2025, 4, 29, 8), at(2025, 4, 29, 9));
    ShiftsReportState list;
    list.setClock([now] { return now; });
    list.setAppProviderObject(&provider);
    list.loadData();
    EXPECT_EQ(list.total(), 3);
    EXPECT_EQ(list.activeCount(), 1);
    EXPECT_EQ(list.completedCount(), 2);
    QVariantMap open, done, unnamed;
    for (const QVariant& row : list.rows()) {
        const QVariantMap r = row.toMap();
        const QString name = r[QStringLiteral("userName")].toString();
        (name == QStringLiteral("mona") ? open : name == QStringLiteral("ali") ? done : unnamed) = r;
    }
    EXPECT_TRUE(open[QStringLiteral("active")].toBool());
    EXPECT_EQ(open[QStringLiteral("duration")].toString(), QStringLiteral("1h 30m"));
    EXPECT_EQ(open[QStringLiteral("letter")].toString(), QStringLiteral("M"));
    EXPECT_EQ(done[QStringLiteral("endDate")].toString(), QStringLiteral("Apr 30, 2025"));
    EXPECT_EQ(done[QStringLiteral("endTime")].toString(), QStringLiteral("04:05 PM"));
    EXPECT_EQ(unnamed[QStringLiteral("letter")].toString(), QString());
    // The dates and times read in the interface's language, in Latin digits.
    struct Case {
        const char* language;
        const char* date;
        const char* time;
    };
    const Case cases[] = {{"en", "Apr 30, 2025", "04:05 PM"}, {"ar", "30 أبريل 2025", "04:05 م"}, {"tr", "30 Nis 2025", "04:05 ÖS"}};
    for (const Case& c : cases) {
        const InterfaceLanguage language(QString::fromLatin1(c.language));
        for (const QVariant& row : list.rows()) {
            const QVariantMap r = row.toMap();
            if (r[QStringLiteral("userName")].toString() != QStringLiteral("ali")) continue;
            EXPECT_EQ(r[QStringLiteral("endDate")].toString(), QString::fromUtf8(c.date)) << c.language;
            EXPECT_EQ(r[QStringLiteral("endTime")].toString(), QString::fromUtf8(c.time)) << c.language;
        }
    }
    EXPECT_EQ(ShiftsReportState::durationText(at(2025, 1, 1), at(2025, 1, 1, 2, 5)), QStringLiteral("2h 5m"));
    EXPECT_EQ(ShiftsReportState::durationText(at(2025, 1, 1), at(2025, 1, 1, 0, 4)), QStringLiteral("4m"));
}

TEST_F(ShiftsStateTest, ThreeQuickLettersReadOnceAfterThePauseFromPageOne) {
    addShifts(30);
    addShift(QStringLiteral("mo%na"), at(2025, 3, 1), at(2025, 3, 1, 5));
    CountingShifts list;
    list.setAppProviderObject(&provider);
    list.choosePage(3);
    const int before = list.loads;
    list.typeSearch(QStringLiteral("m"));
    list.typeSearch(QStringLiteral("mo"));
    list.typeSearch(QStringLiteral("mo%"));
    QTest::qWait(300);
    EXPECT_EQ(list.loads, before);
    ASSERT_TRUE(ViewKit::waitFor([&] { return list.loads == before + 1; }, 2000));
    QTest::qWait(600);
    EXPECT_EQ(list.loads, before + 1);
    EXPECT_EQ(list.page(), 1);
    EXPECT_EQ(list.total(), 1);  // "%" matches itself only
    list.clearSearch();
    EXPECT_EQ(list.loads, before + 2);
    EXPECT_EQ(list.total(), 31);
}

TEST_F(ShiftsStateTest, AShiftsReportCoversItsClosedSalesOfAnyUser) {
    logIn();
    addShift(QStringLiteral("mona"), at(2025, 5, 1, 8), at(2025, 5, 1, 16));
    addSale("Cash", 100, 15, at(2025, 5, 1, 9), "closed", QStringLiteral("u1"));
    addSale("Cash", 50, 0, at(2025, 5, 1, 10), "closed", QStringLiteral("other"));
    ShiftsReportState list;
    list.setAppProviderObject(&provider);
    list.loadData();
    QSignalSpy ready(&list, &ShiftsReportState::previewReady);
    ASSERT_TRUE(list.viewShift(0));
    EXPECT_TRUE(list.busy());
    EXPECT_FALSE(list.viewShift(0));  // one at a time
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_FALSE(list.busy());
    const QString path = ready.first().first().toString();
    EXPECT_TRUE(path.endsWith(QStringLiteral("session.pdf")));
    EXPECT_TRUE(readAll(path).startsWith("%PDF"));
}

class ReportFormsTest : public ReportsFixture {};

TEST_F(ReportFormsTest, SalesFormFiltersByUserAndCustomerAndWritesTheSheet) {
    logIn();
    const Account customer = addAccount(QStringLiteral("12501"), QStringLiteral("125"));
    addAccount(QStringLiteral("1250101"), QStringLiteral("12501"));  // a grandchild is never offered
    DocumentReportState form;
    form.setAppProviderObject(&provider);
    form.setToday(QDate(2025, 3, 31));
    EXPECT_FALSE(form.canGenerate());
    EXPECT_FALSE(form.pickDay(true, QStringLiteral("2025-04-01")));  // after today
    EXPECT_FALSE(form.pickDay(true, QDate(2025, 3, 31).addDays(-2556).toString(Qt::ISODate)));
    ASSERT_TRUE(form.pickDay(true, QStringLiteral("2025-03-01")));
    EXPECT_FALSE(form.canGenerate());
    ASSERT_TRUE(form.pickDay(false, QStringLiteral("2025-03-01")));
    EXPECT_TRUE(form.canGenerate());

    form.loadCounterparties();
    ASSERT_EQ(form.counterparties().size(), 1);
    form.chooseCounterparty(0);
    form.loadUsers();
    ASSERT_FALSE(form.users().isEmpty());
    form.chooseUser(0);
    const QString userId = form.chosenUser()[QStringLiteral("id")].toString();
    std::optional<helpers::FilterClause> where = form.filter();
    ASSERT_TRUE(where);
    EXPECT_EQ(where->where, "createdAt >= ? AND createdAt < ? AND user = ? AND customer = ?");
    EXPECT_EQ(where->args, Json::array({"2025-03-01T00:00:00.000", "2025-03-02T00:00:00.000", userId.toStdString(),
                                        customer.id->toStdString()}));
    form.clearUser();
    EXPECT_EQ(form.filter()->where, "createdAt >= ? AND createdAt < ? AND customer = ?");
    EXPECT_EQ(form.filter()->args.size(), 3u);

    addSale("Cash", 100, 15, at(2025, 3, 1, 23, 59, 59, 400), "closed", userId, customer.id);
    QSignalSpy ready(&form, &ReportFormState::previewReady);
    ASSERT_TRUE(form.generate());
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Generating ..."));
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_TRUE(ready.first().first().toString().endsWith(QStringLiteral("sheet_1.pdf")));
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Generate Sales Report"));
}

// Read a batch at a time, the report's sales come as read in one go: in the same order, sales of
// the same moment too, the open ones and those outside the days left out.
TEST_F(ReportFormsTest, SalesReadInBatchesComeAsReadWhole) {
    for (int i = 0; i < 40; ++i) addSale("Cash", 10 + i, 1, at(2025, 3, 1 + i % 3, 10, i % 2));
    addSale("Cash", 99, 9, at(2025, 3, 2), "open");
    addSale("Cash", 98, 9, at(2025, 4, 1));
    const helpers::FilterClause filter = reports::documentFilter(reports::periodOfDays(QDate(2025, 3, 1), QDate(2025, 3, 31)),
                                                                 std::nullopt, "customer", std::nullopt);
    std::vector<QString> whole;
    for (const Sell& s : reports::reportSales(db(), filter)) whole.push_back(*s.id);
    ASSERT_EQ(whole.size(), 40u);
    for (const int batch : {1, 7, 40, 100}) {
        reports::ReportSalesReader reader(db(), filter, batch);
        EXPECT_EQ(reader.count(), 40);
        std::vector<QString> read;
        for (std::vector<Sell> b = reader.next(); !b.empty(); b = reader.next()) {
            EXPECT_LE(int(b.size()), batch);
            for (const Sell& s : b) read.push_back(*s.id);
        }
        EXPECT_EQ(read, whole) << batch;
    }
}

// A month of many pages: the first page arrives alone while the rest is written, the pages and
// rows left keep moving, closing it stops the making, and asking again writes the whole sheet.
TEST_F(ReportFormsTest, LongSalesSheetShowsItsFirstPageThenStopsWhenClosed) {
    logIn();
    db().transaction([&] {
        for (int i = 0; i < 3000; ++i) addSale("Cash", 23, 3, at(2025, 3, 1 + i % 28, 10, i % 60));
    });
    DocumentReportState form;
    form.setAppProviderObject(&provider);
    form.setToday(QDate(2025, 3, 31));
    ASSERT_TRUE(form.pickDay(true, QStringLiteral("2025-03-01")));
    ASSERT_TRUE(form.pickDay(false, QStringLiteral("2025-03-31")));
    const QString sheet = platform::appSupportFile(QStringLiteral("sheet_1.pdf"));
    for (const bool closeEarly : {true, false}) {
        QFile::remove(sheet);
        LongGeneration run(form);
        QSignalSpy& ready = run.ready;
        const QStringList& seen = run.seen;
        const QString firstPage = run.startToFirstPage(form);
        ASSERT_FALSE(firstPage.isEmpty());
        EXPECT_TRUE(firstPage.endsWith(QStringLiteral("sheet_1.first.pdf"))) << firstPage.toStdString();
        if (closeEarly) {
            ASSERT_TRUE(ViewKit::waitFor([&] { return seen.size() >= 2; }, 30000));
            EXPECT_TRUE(seen.back().contains(QStringLiteral("273"))) << seen.back().toStdString();  // 3000 / 11 + 1
            form.cancel();
            EXPECT_FALSE(form.busy());
            EXPECT_FALSE(ready.wait(1500));
            EXPECT_FALSE(QFile::exists(sheet));
        } else {
            ASSERT_TRUE(ready.wait(120000));
            EXPECT_EQ(ready.first().first().toString(), sheet);
            EXPECT_EQ(pdfInfo(sheet).pages, 273);
        }
    }
}

TEST_F(ReportFormsTest, PurchasesFormOffersTheSuppliersOnly) {
    addAccount(QStringLiteral("12501"), QStringLiteral("125"));
    addAccount(QStringLiteral("21101"), QStringLiteral("211"), QStringLiteral("budget"), QStringLiteral("creditor"));
    DocumentReportState form;
    form.setKind(QStringLiteral("purchases"));
    form.setAppProviderObject(&provider);
    form.loadCounterparties(QStringLiteral("211"));
    ASSERT_EQ(form.counterparties().size(), 1);
    EXPECT_EQ(form.counterparties()[0].toMap()[QStringLiteral("accountNo")].toString(), QStringLiteral("21101"));
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Select Date Range First"));
}

TEST_F(ReportFormsTest, StatementFormNeedsAnAccountThenWritesTheStatement) {
    logIn();
    AccountStatementReportState form;
    form.setAppProviderObject(&provider);
    form.setToday(QDate(2025, 3, 31));
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Select Account First"));
    form.loadData(QStringLiteral("12101"));
    form.chooseAccount(0);
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Complete Configuration"));
    ASSERT_TRUE(form.pickDay(true, QStringLiteral("2025-03-01")));
    ASSERT_TRUE(form.pickDay(false, QStringLiteral("2025-03-31")));
    EXPECT_EQ(form.generateLabel(), QStringLiteral("Generate Account Statement Report"));
    QSignalSpy ready(&form, &ReportFormState::previewReady);
    ASSERT_TRUE(form.generate());
    ASSERT_TRUE(ready.wait(20000));
    EXPECT_TRUE(ready.first().first().toString().endsWith(QStringLiteral("statement.pdf")));
}

TEST_F(ReportFormsTest, AFailedGenerationIsLoggedAndSaid) {
    ReportGenerator generator(QStringLiteral("reports.test"));
    QSignalSpy failed(&generator, &ReportGenerator::failed);
    ASSERT_TRUE(generator.start(db().path(), [](SqliteDatabase&) -> QString { throw std::runtime_error("disk full"); }));
    ASSERT_TRUE(failed.wait(10000));
    EXPECT_EQ(failed.first().first().toString(), QStringLiteral("Error generating"));
    EXPECT_FALSE(generator.busy());
    EXPECT_TRUE(QString::fromUtf8(readAll(env.file(QStringLiteral("app_log.txt")))).contains(QStringLiteral("disk full")));
    // A generation still running when the page goes is never handed on.
    QSignalSpy ready(&generator, &ReportGenerator::ready);
    ASSERT_TRUE(generator.start(db().path(), [](SqliteDatabase&) { return QStringLiteral("x"); }));
    generator.abandon();
    QTest::qWait(500);
    EXPECT_EQ(ready.count(), 0);
}

TEST_F(ReportFormsTest, TaxPageDefaultsToThirtyDaysAndFillsItsFigures) {
    ASSERT_TRUE(journal().createJournalEntry(entry({{"12101", 1500, 0}, {"216", 0, 1500}}, QString(), at(2026, 3, 5, 10))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"216", 100, 0}, {"12101", 0, 100}}, QString(), at(2026, 3, 5, 10))));
    ASSERT_TRUE(journal().createJournalEntry(entry({{"129", 600, 0}, {"12101", 0, 600}}, QString(), at(2026, 3, 5, 10))));
    addSale("Cash", 100, 15, at(2026, 3, 6, 9));
    addSale("CreditNote", 23, 3, at(2026, 3, 6, 10));
    TaxReportPageState page;
    page.setClock([this] { return at(2026, 3, 10, 9); });
    page.useDefaultRange();
    EXPECT_EQ(page.range().from, at(2026, 2, 8));
    EXPECT_EQ(page.range().toExclusive, at(2026, 3, 11));
    page.setProviderObject(&provider);
    page.setBreakdownShown(true);
    std::optional<InterfaceLanguage> english(std::in_place, QStringLiteral("en"));
    page.load();
    ASSERT_TRUE(ViewKit::waitFor([&] { return !page.loading() && page.hasDocument(); }, 15000));
    // The document and the breakdown in the interface's language.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("tax.pdf")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(page.pdf());
    file.close();
    keepForViewing(file.fileName(), QStringLiteral("tax_report_en.pdf"));
    EXPECT_TRUE(pdfText(file.fileName()).simplified().contains(QStringLiteral("For the period from 2026-02-08 to 2026-03-10")))
        << pdfText(file.fileName()).toStdString();
    EXPECT_EQ(page.breakdown()[3], QStringLiteral("Net VAT = 1400.00 \u2212 600.00 = 800.00"));
    // In English the lines read from the left: each label at the left edge, its figure at the right.
    const double middle = 595.0 / 2;
    {
        const QVector<PdfWord> words = pdfWords(file.fileName());
        const PdfWord *label = findWord(words, QStringLiteral("Output")), *figure = findWord(words, QStringLiteral("1400.00"));
        ASSERT_TRUE(label && figure);
        EXPECT_LT(label->x1, middle);
        EXPECT_GT(figure->x0, middle);
    }
    english.reset();
    const InterfaceLanguage arabic(QStringLiteral("ar"));
    {
        // Right to left in Arabic: the figure at the left edge.
        const QByteArray pdf = TaxReportPageState::document(provider.font(), page.range(), page.lastFigures(),
                                                            TaxReportPageState::currentLabels());
        QFile arabicFile(dir.filePath(QStringLiteral("tax-ar.pdf")));
        ASSERT_TRUE(arabicFile.open(QIODevice::WriteOnly));
        arabicFile.write(pdf);
        arabicFile.close();
        keepForViewing(arabicFile.fileName(), QStringLiteral("tax_report_ar.pdf"));
        const PdfWord* figure = findWord(pdfWords(arabicFile.fileName()), QStringLiteral("1400.00"));
        ASSERT_TRUE(figure);
        EXPECT_LT(figure->x1, middle);
    }
    const QVariantMap f = page.figures();
    EXPECT_EQ(f[QStringLiteral("vatOutput")].toString(), QStringLiteral("1400.00"));
    EXPECT_EQ(f[QStringLiteral("vatInput")].toString(), QStringLiteral("600.00"));
    EXPECT_EQ(f[QStringLiteral("netVatPayable")].toString(), QStringLiteral("800.00"));
    EXPECT_EQ(f[QStringLiteral("salesGross")].toString(), QStringLiteral("77.00"));
    EXPECT_EQ(f[QStringLiteral("salesNet")].toString(), QStringLiteral("65.00"));
    EXPECT_EQ(page.breakdown()[1], QStringLiteral("216 (ضريبة المخرجات): دائن 1500.00 \u2212 مدين 100.00 = 1400.00"));
    EXPECT_EQ(page.breakdown()[3], QStringLiteral("صافي الضريبة = 1400.00 \u2212 600.00 = 800.00"));
    EXPECT_TRUE(page.breakdownShown());  // survives the reload
}

}  // namespace
}  // namespace korvi::test
