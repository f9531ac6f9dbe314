// The finance reports hub and its statement pages: the tab table, the default and picked range,
// loads on a worker (newest wins, nothing applied once the page is gone), and printing.
#include "korvi_pos/screens/finance/finance_reports_state.h"
#include "korvi_pos/screens/finance/ledger_pages.h"
#include "korvi_pos/screens/finance/statement_pages.h"
#include "tests/documents/pdf_probe.h"
#include "tests/finance_screens/finance_fixture.h"
#include "tests/support/interface_language.h"
#include "tests/support/view_kit.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace korvi::test {
namespace {

// Without an hour it gives the start of the day, the form in which range limits are compared.
DateTime local(int y, int m, int d, int h = 0, int min = 0) { return DateTime::fromCivil(y, m, d, h, min); }

TEST(FinanceReportsHub, TwelveTabsOpeningOnTheIncomeStatement) {
    FinanceReportsState hub;
    const QVariantList tabs = hub.tabs();
    ASSERT_EQ(tabs.size(), 12);
    EXPECT_EQ(hub.selected(), 0);
    EXPECT_EQ(hub.selectedPage(), QStringLiteral("IncomeStatementPage"));
    // The last two tabs share one key. The label of tab 11 is therefore built from its own text, a
    // dash and the label of tab 10, and the two checks after the loop make sure that the part
    // before the dash is there and not empty.
    const char* keys[] = {"incomeStatement", "accountsGuide", "trialBalance", "statementOfFinancialPosition",
                          "statementOfChangesInEquity", "statementOfRetainedEarnings", "costCenterBalances",
                          "cashFlowStatement", "detailed", "analysis", "generalLedger", "generalLedger"};
    for (int i = 0; i < 12; ++i) EXPECT_STREQ(FinanceReportsState::kTabs[i].labelKey, keys[i]) << i;
    EXPECT_TRUE(FinanceReportsState::tabLabel(11).endsWith(QStringLiteral(" - ") + FinanceReportsState::tabLabel(10)));
    EXPECT_NE(FinanceReportsState::tabLabel(11), QStringLiteral(" - ") + FinanceReportsState::tabLabel(10));
    // Every page is built: every tab shows.
    for (const QVariant& tab : tabs) EXPECT_TRUE(tab.toMap().value(QStringLiteral("shown")).toBool());
    // A page can serve more than one statement, with the mode telling it which to show. Selecting
    // a tab must change both, so page and mode are checked together.
    hub.select(3);
    EXPECT_EQ(hub.selectedPage(), QStringLiteral("ClosedPeriodPage"));
    EXPECT_EQ(hub.selectedMode(), QStringLiteral("position"));
    hub.select(11);
    EXPECT_EQ(hub.selectedPage(), QStringLiteral("GeneralLedgerPage"));
    EXPECT_EQ(hub.selectedMode(), QStringLiteral("trial"));
    hub.select(2);
    EXPECT_EQ(hub.selectedPage(), QStringLiteral("AccountsBalancesPage"));
    EXPECT_EQ(tabs[2].toMap().value(QStringLiteral("mode")).toString(), QStringLiteral("trial"));
    hub.select(6);
    EXPECT_EQ(hub.selectedPage(), QStringLiteral("CostCenterBalancesPage"));
}

class StatementPagesTest : public FinanceFixture {
protected:
    // Posts one balanced entry: the amount is debited to the first account and credited to the
    // second. A failed ASSERT leaves just this helper and not the test that called it, so the test
    // goes on and its figures fail as well.
    void post(const DateTime& date, double amount, const char* debitNo, const char* creditNo) {
        ASSERT_TRUE(journal().createJournalEntry(entry({{debitNo, amount, 0}, {creditNo, 0, amount}}, QString(), date)));
    }
    // Works because load() sets loading() before it returns; otherwise the wait would end at once.
    // False means that the load had not ended after 15 seconds, and callers assert on it before
    // they read results.
    static bool loadAndWait(StatementFrameState& page) {
        page.load();
        return ViewKit::waitFor([&] { return !page.loading(); }, 15000);
    }
};

TEST_F(StatementPagesTest, DefaultRangeAndPickedDays) {
    IncomeStatementPageState page;
    // A fixed clock makes the default range predictable: from 1 January of the year before to
    // today, here 2025-01-01 to 2026-03-10.
    page.setClock([] { return local(2026, 3, 10, 9); });
    // In the interface's language, each date isolated so that it keeps its order in Arabic.
    for (const auto& [language, label] : {std::pair{"en", "From \u20662025-01-01\u2069 to \u20662026-03-10\u2069"},
                                          std::pair{"ar", "من \u20662025-01-01\u2069 إلى \u20662026-03-10\u2069"}}) {
        // The language holds while this object lives, so each turn of the loop has its own and the
        // former one is back afterwards.
        const InterfaceLanguage shown(QString::fromLatin1(language));
        EXPECT_EQ(page.rangeLabel(), QString::fromUtf8(label)) << language;
    }
    EXPECT_EQ(page.rangeLabel(), QStringLiteral("From 2025-01-01 to 2026-03-10"));
    EXPECT_EQ(page.range().from, local(2025, 1, 1));
    // The range stores the start of the day after the last one, so entries made at any hour of 10
    // March are included.
    EXPECT_EQ(page.range().toExclusive, local(2026, 3, 11));
    // Through the end of the current quarter, so that the quarter can be chosen whole.
    EXPECT_EQ(page.latestPickable(), QDate(2026, 3, 31));
    // 5475 days are 15 × 365, counted back from today, so leap days move the limit a little off
    // the calendar date.
    EXPECT_EQ(page.earliestPickable(), QDate(2026, 3, 10).addDays(-5475));
    // Three refusals follow: an end after the last pickable day, an end before the start, and a
    // text that is not a date. pickRange() returns false for each and leaves the former range in
    // place, which the label then confirms.
    EXPECT_FALSE(page.pickRange(QStringLiteral("2026-03-01"), QStringLiteral("2026-04-01")));  // the next quarter
    EXPECT_FALSE(page.pickRange(QStringLiteral("2026-03-05"), QStringLiteral("2026-03-01")));
    EXPECT_FALSE(page.pickRange(QStringLiteral("x"), QStringLiteral("2026-03-01")));
    EXPECT_EQ(page.rangeLabel(), QStringLiteral("From 2025-01-01 to 2026-03-10"));
    EXPECT_TRUE(page.pickRange(QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28")));
    EXPECT_EQ(page.range().toExclusive, local(2026, 3, 1));
    EXPECT_TRUE(page.pickRange(QStringLiteral("2026-01-01"), QStringLiteral("2026-03-31")));
    EXPECT_EQ(page.range().toExclusive, local(2026, 4, 1));
}

TEST(StatementPickableDays, TheLastDayOfTheQuarter) {
    // Covers the first and last day of a quarter, days inside one, the end of the year and a leap
    // day. A last day must give itself and not the end of the next quarter.
    const std::pair<QDate, QDate> cases[] = {
        {QDate(2026, 1, 1), QDate(2026, 3, 31)},   {QDate(2026, 3, 31), QDate(2026, 3, 31)},
        {QDate(2026, 4, 1), QDate(2026, 6, 30)},   {QDate(2026, 8, 15), QDate(2026, 9, 30)},
        {QDate(2026, 12, 28), QDate(2026, 12, 31)}, {QDate(2028, 2, 29), QDate(2028, 3, 31)},
    };
    for (const auto& [day, last] : cases) EXPECT_EQ(StatementFrameState::lastDayOfQuarter(day), last) << day.toString(Qt::ISODate).toStdString();
}

TEST_F(StatementPagesTest, LoadsOnAWorkerAndTheNewestLoadWins) {
    // One entry in January and one in February, so the figure alone tells which range was loaded:
    // 140 for the default range, 40 for February.
    post(local(2026, 1, 10, 10), 100, "12101", "421");
    post(local(2026, 2, 10, 10), 40, "12101", "421");
    IncomeStatementPageState page;
    page.setProviderObject(&provider);
    page.setClock([] { return local(2026, 3, 10, 9); });
    ASSERT_TRUE(loadAndWait(page));
    EXPECT_TRUE(page.hasDocument());
    EXPECT_GE(page.pageCount(), 1);
    EXPECT_DOUBLE_EQ(page.result().total, 140);
    // Two loads at once: the second range's figures stay.
    page.load();
    // pickRange() starts a load of its own, so this one overtakes the load above while that may
    // still be running.
    ASSERT_TRUE(page.pickRange(QStringLiteral("2026-02-01"), QStringLiteral("2026-02-28")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !page.loading(); }, 15000));
    // loading() has already ended for the newer load. The extra time lets the older one finish
    // too, or a late overwrite of the result would go unseen.
    QTest::qWait(200);
    EXPECT_DOUBLE_EQ(page.result().total, 40);
}

TEST_F(StatementPagesTest, ALoadEndingAfterThePageWasLeftChangesNothing) {
    IncomeStatementPageState page;
    page.setProviderObject(&provider);
    page.load();
    // Leaves the page while its worker may still be running. The fixed wait below gives the load
    // time to end, and its result must then be dropped.
    page.setShown(false);
    QTest::qWait(500);
    EXPECT_FALSE(page.hasDocument());
}

TEST_F(StatementPagesTest, TrialBalanceAndChartAsAtTheRangeEnd) {
    post(local(2026, 1, 5, 10), 1000, "12101", "31");
    post(local(2026, 3, 5, 10), 115, "12101", "421");
    AccountsBalancesPageState trial;
    trial.setMode(QStringLiteral("trial"));
    trial.setProviderObject(&provider);
    trial.setClock([] { return local(2026, 3, 10, 9); });
    ASSERT_TRUE(loadAndWait(trial));
    // 1000 + 115, both posted before the range's end. With the end moved to 31 January the March
    // entry drops out and 1000 is left.
    EXPECT_DOUBLE_EQ(trial.result().total, 1115);
    ASSERT_TRUE(trial.pickRange(QStringLiteral("2026-01-01"), QStringLiteral("2026-01-31")));
    ASSERT_TRUE(ViewKit::waitFor([&] { return !trial.loading(); }, 15000));
    EXPECT_DOUBLE_EQ(trial.result().total, 1000);

    // Without a mode the same class shows the chart of accounts, whose total is a different
    // figure: the 1000 credited to account 31 is no profit, so 115 remains.
    AccountsBalancesPageState chart;
    chart.setProviderObject(&provider);
    chart.setClock([] { return local(2026, 3, 10, 9); });
    ASSERT_TRUE(loadAndWait(chart));
    EXPECT_TRUE(chart.hasDocument());
    EXPECT_DOUBLE_EQ(chart.result().total, 115);  // the current-period profit
}

TEST_F(StatementPagesTest, CostCentreTableAndPrinting) {
    post(local(2026, 2, 5, 10), 150, "12101", "512");
    CostCenterBalancesPageState page;
    page.setProviderObject(&provider);
    page.setClock([] { return local(2026, 3, 10, 9); });
    ASSERT_TRUE(loadAndWait(page));
    ASSERT_TRUE(page.canPrint());
    // Stays empty if no row has this account, and the comparison below then fails.
    QString row512;
    for (const QVariant& v : page.rows()) {
        if (v.toMap().value(QStringLiteral("accountNo")).toString() == QLatin1String("512"))
            row512 = v.toMap().value(QStringLiteral("balance")).toString();
    }
    // The balance is debit minus credit, so 150 credited to the account shows as -150.00.
    EXPECT_EQ(row512, QStringLiteral("-150.00"));
    EXPECT_EQ(page.totalText(), QStringLiteral("-150.00"));
    // Its picker offers 2020 on, through tomorrow.
    EXPECT_FALSE(page.pickRange(QStringLiteral("2019-12-31"), QStringLiteral("2020-01-31")));
    // Today is 10 March, so the 11th is the last day allowed and the 12th is refused.
    EXPECT_FALSE(page.pickRange(QStringLiteral("2026-03-01"), QStringLiteral("2026-03-12")));
    EXPECT_TRUE(page.pickRange(QStringLiteral("2020-01-01"), QStringLiteral("2026-03-11")));
    // The accepted range has started a new load. Printing needs its document, so the test waits
    // before it goes on.
    ASSERT_TRUE(ViewKit::waitFor([&] { return !page.loading(); }, 15000));
    EXPECT_EQ(page.totalText(), QStringLiteral("-150.00"));

    // Text and tone are collected in step, so one index gives both parts of a message.
    QStringList messages, tones;
    QObject::connect(&page, &StatementFrameState::message, [&](const QString& m, const QString& t) {
        messages << m;
        tones << t;
    });
    // No primary printer: the amber text and nothing printed.
    service->printers = {};
    EXPECT_FALSE(awaitBlocking(page.printDocument()));
    EXPECT_EQ(messages.value(0), QStringLiteral("لم يتم إعداد طابعة"));
    EXPECT_EQ(tones.value(0), QStringLiteral("amber"));
    // A queue CUPS does not know: print_relay fails and the page says so with the reason.
    PosPrinter bad;
    bad.id = QStringLiteral("p1");
    bad.address = QStringLiteral("NoSuchQueue");
    bad.isPrimary = true;
    bad.type = QStringLiteral("A4");
    service->printers = {bad};
    EXPECT_FALSE(awaitBlocking(page.printDocument()));
    // The first message and exactly one more: a failed print is reported once.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("فشل الإرسال للطباعة: "))) << messages[1].toStdString();
    // Longer than the fixed beginning, so a reason follows it. Its wording is not checked.
    EXPECT_GT(messages[1].size(), QStringLiteral("فشل الإرسال للطباعة: ").size());
    EXPECT_EQ(tones[1], QStringLiteral("red"));
}

TEST_F(StatementPagesTest, TheDocumentsFollowTheInterfaceLanguage) {
    // Gives the statements a figure to show, as all four pages read the same journal.
    post(local(2026, 1, 5, 10), 1000, "12101", "421");
    IncomeStatementPageState income;
    AccountsBalancesPageState trial;
    trial.setMode(QStringLiteral("trial"));
    GeneralLedgerPageState ledgerTrial;
    ledgerTrial.setMode(QStringLiteral("trial"));
    CashFlowPageState cashFlow;
    cashFlow.setMode(QStringLiteral("statement"));
    struct Case {
        // The pages differ in type and are handled through their common base; they belong to the
        // test and outlive this table.
        StatementFrameState* page;
        const char *english, *arabic;
    };
    const Case cases[] = {{&income, "Income Statement", "قائمة الدخل"},
                          {&trial, "Trial Balance", "ميزان المراجعة"},
                          {&ledgerTrial, "Balance Status", "حالة الميزان"},
                          {&cashFlow, "Cash Flow Statement", "قائمة التدفقات النقدية"}};
    QTemporaryDir dir;
    // pdfText() reads from a path, so the bytes are first written to a file, the same one each
    // time. It is closed before reading so that all of it is on disk. EXPECT is used inside
    // because ASSERT cannot stand in a function that returns a value.
    const auto textOf = [&](const QByteArray& pdf) {
        QFile f(dir.filePath(QStringLiteral("page.pdf")));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(pdf);
        f.close();
        return pdfText(f.fileName()).simplified();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english);
        c.page->setProviderObject(&provider);
        c.page->setClock([] { return local(2026, 3, 10, 9); });
        for (const char* code : {"en", "ar"}) {
            // Set before the load and kept until the text is read. The document is loaded again
            // for each language, because its texts are fixed when it is built.
            const InterfaceLanguage shown(QString::fromLatin1(code));
            ASSERT_TRUE(loadAndWait(*c.page));
            const QString text = textOf(c.page->pdf());
            // Comparing with a string_view compares the characters; two plain pointers would be
            // compared by address.
            const bool english = code == std::string_view("en");
            // Both titles are checked in both languages: the right one must be there and the other
            // absent, so a page that printed both would fail.
            EXPECT_EQ(text.contains(QLatin1String(c.english)), english) << code << text.toStdString();
            EXPECT_EQ(text.contains(QString::fromUtf8(c.arabic)), !english) << code << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace korvi::test
