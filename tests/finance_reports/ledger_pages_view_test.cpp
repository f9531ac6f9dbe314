// The general ledger, cash-flow and closed-period tabs of "/finance-reports" in a real window, in
// Arabic and English: a search typed into the ledger, the type and the only-with-movements box,
// the trial view, the three cash-flow views, and the closed-period cards after a pull-down.
#include "korvi_pos/screens/finance/ledger_pages.h"
#include "korvi_shared/ledger/financial_period_helper.h"
#include "tests/finance_reports/finance_reports_world.h"
#include "tests/support/screens_dir.h"

#include <QDir>
#include <QTest>

namespace korvi::test {
namespace {

class LedgerPagesViewTest : public ::testing::TestWithParam<const char*>, public FinanceReportsWorld {
protected:
    LedgerPagesViewTest() : FinanceReportsWorld(GetParam()) {}
    void SetUp() override {
        setUpWorld();
        ASSERT_TRUE(kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/FinanceReportsScreen.qml"))));
        ASSERT_TRUE(loaded("incomeStatementPage"));
    }
    GeneralLedgerPageState* ledger() { return qobject_cast<GeneralLedgerPageState*>(statementOf("generalLedgerPage")); }
    bool shownSettle(const std::function<bool(const QStringList&)>& ok) {
        return ViewKit::waitFor([&] { return ledger() && !ledger()->working() && ok(ledger()->shownAccounts()); }, 15000);
    }
    void closePeriod() {
        FinancialPeriod p;
        p.periodName = QStringLiteral("FY 2025");
        p.startDate = DateTime::fromCivil(2025, 1, 1);
        p.endDate = DateTime::fromCivil(2025, 12, 31);
        p.status = QStringLiteral("closed");
        p.openingBalances = {{QStringLiteral("34"), 50}};
        p.closingBalances = {{QStringLiteral("1"), 1115}, {QStringLiteral("12"), 1115}, {QStringLiteral("121"), 1115},
                             {QStringLiteral("2"), 15},   {QStringLiteral("21"), 15},   {QStringLiteral("216"), 15},
                             {QStringLiteral("3"), 1000}, {QStringLiteral("31"), 1000}, {QStringLiteral("34"), 50},
                             {QStringLiteral("4"), 100},  {QStringLiteral("42"), 100},  {QStringLiteral("421"), 100}};
        p.netIncome = 100;
        p.createdAt = p.endDate;
        kit.database().financialPeriodHelper->insertFinancialPeriod(p);
    }
    void pullDown(const char* name) {
        QQuickItem* flick = kit.item(QString::fromLatin1(name));
        ASSERT_TRUE(flick);
        const QPointF from = flick->mapToScene(QPointF(flick->width() / 2, 40));
        QTest::mousePress(&kit.view(), Qt::LeftButton, {}, from.toPoint());
        for (int dy = 10; dy <= 200; dy += 10) {
            QTest::mouseMove(&kit.view(), (from + QPointF(0, dy)).toPoint(), 10);
        }
        QTest::mouseRelease(&kit.view(), Qt::LeftButton, {}, (from + QPointF(0, 200)).toPoint(), 10);
    }
};

TEST_P(LedgerPagesViewTest, GeneralLedgerFiltersAndTrialView) {
    chooseTab(10);
    // Opened, it reads nothing: the filters and the range wait for a first choice.
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("ledgerChooseFirst")) != nullptr; }));
    ASSERT_TRUE(ledger());
    QTest::qWait(200);
    EXPECT_TRUE(ledger()->awaitingChoice());
    EXPECT_FALSE(ledger()->working());
    EXPECT_FALSE(ledger()->hasDocument());
    EXPECT_TRUE(kit.item(QStringLiteral("ledgerChooseFirst"))->isVisible());
    EXPECT_TRUE(kit.item(QStringLiteral("ledgerSearch"))->isVisible());
    EXPECT_TRUE(kit.item(QStringLiteral("datePill"))->isVisible());
    EXPECT_FALSE(kit.item(QStringLiteral("ledgerNoData"))->isVisible());
    // Refreshing asks for every account.
    ASSERT_TRUE(kit.click(QStringLiteral("refreshButton")));
    ASSERT_TRUE(loaded("generalLedgerPage"));
    EXPECT_FALSE(ledger()->awaitingChoice());
    EXPECT_FALSE(kit.item(QStringLiteral("ledgerChooseFirst"))->isVisible());
    EXPECT_GE(ledger()->pageCount(), 60);  // a page for every live account at least
    EXPECT_TRUE(ledger()->shownAccounts().contains(QStringLiteral("61")));

    // Typing: the list follows once typing pauses, and the filter row stays usable meanwhile.
    ASSERT_TRUE(kit.click(QStringLiteral("ledgerSearch")));
    kit.type(QStringLiteral("12"));
    EXPECT_TRUE(kit.item(QStringLiteral("ledgerFilters"))->isVisible());
    ASSERT_TRUE(shownSettle([](const QStringList& s) { return s.contains(QStringLiteral("5112")) && !s.contains(QStringLiteral("31")); }));
    EXPECT_TRUE(ledger()->shownAccounts().contains(QStringLiteral("212")));

    // Only accounts that moved: 12, 121, 12101 and 512 of those holding "12".
    ASSERT_TRUE(kit.click(QStringLiteral("ledgerOnlyMoved")));
    ASSERT_TRUE(shownSettle([](const QStringList& s) { return s == QStringList{"12", "121", "12101", "512"}; }));

    // Nothing passes: "No data to display" under the filters.
    ASSERT_TRUE(kit.click(QStringLiteral("ledgerSearch")));
    kit.type(QStringLiteral("9"));
    ASSERT_TRUE(shownSettle([](const QStringList& s) { return s.isEmpty(); }));
    EXPECT_TRUE(kit.item(QStringLiteral("ledgerNoData"))->isVisible());
    EXPECT_TRUE(kit.item(QStringLiteral("ledgerFilters"))->isVisible());

    // The trial view: the accounts with a range closing, the leaves summed.
    chooseTab(11);
    ASSERT_TRUE(loaded("generalLedgerPage"));
    EXPECT_EQ(ledger()->mode(), QStringLiteral("trial"));
    EXPECT_DOUBLE_EQ(ledger()->result().total, 150);
    EXPECT_EQ(ledger()->pageCount(), 1);
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

TEST_P(LedgerPagesViewTest, CashFlowViewsAndClosedPeriodCards) {
    for (int tab : {7, 8, 9}) {
        chooseTab(tab);
        ASSERT_TRUE(loaded("cashFlowPage")) << tab;
        EXPECT_GE(statementOf("cashFlowPage")->pageCount(), 1);
        EXPECT_DOUBLE_EQ(statementOf("cashFlowPage")->result().total, 100 - 150);
    }
    chooseTab(3);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("noClosedPeriodText")) &&
                                              kit.item(QStringLiteral("noClosedPeriodText"))->isVisible(); }));
    closePeriod();
    chooseTab(4);  // a new page reads the period
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("closedPeriodContent")) &&
                                              kit.item(QStringLiteral("closedPeriodContent"))->isVisible(); }));
    QObject* state = kit.object(QStringLiteral("closedPeriodState"));
    ASSERT_TRUE(state);
    EXPECT_EQ(state->property("periodName").toString(), QStringLiteral("FY 2025"));
    chooseTab(3);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("closedPeriodContent")) &&
                                              kit.item(QStringLiteral("closedPeriodContent"))->isVisible(); }));
    state = kit.object(QStringLiteral("closedPeriodState"));
    EXPECT_EQ(state->property("totalAssets").toString(), QStringLiteral("1115.00"));
    // 15 + the "3" group's 1000 + 100 of earnings: it balances (34 is not inside "3" in this map).
    EXPECT_EQ(state->property("liabilitiesAndEquity").toString(), QStringLiteral("1115.00"));
    chooseTab(5);
    ASSERT_TRUE(ViewKit::waitFor([&] { return kit.item(QStringLiteral("retainedCheck")) &&
                                              kit.item(QStringLiteral("retainedCheck"))->isVisible(); }));
    state = kit.object(QStringLiteral("closedPeriodState"));
    EXPECT_TRUE(state->property("matches").toBool());  // 50 + 100 against 50 in 34 and the 100 of earnings
    EXPECT_EQ(state->property("computed").toString(), QStringLiteral("150.00"));

    // A pull-down loads again: a later closed period replaces the figures.
    FinancialPeriod later;
    later.periodName = QStringLiteral("FY 2026");
    later.startDate = DateTime::fromCivil(2026, 1, 1);
    later.endDate = DateTime::fromCivil(2026, 1, 31);
    later.status = QStringLiteral("closed");
    later.openingBalances = {{QStringLiteral("34"), 150}};
    later.closingBalances = {{QStringLiteral("34"), 150}};
    later.createdAt = later.endDate;
    kit.database().financialPeriodHelper->insertFinancialPeriod(later);
    pullDown("closedPeriodContent");
    ASSERT_TRUE(ViewKit::waitFor([&] { return state->property("periodName").toString() == QStringLiteral("FY 2026"); }));
    EXPECT_TRUE(state->property("matches").toBool());
    EXPECT_TRUE(kit.warnings().isEmpty()) << kit.warnings().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, LedgerPagesViewTest, ::testing::Values("ar", "en"));

// scripts/screens finance-reports: the new tabs in Arabic and English.
TEST(Screens, RenderFinanceReportTabs) {
    const QString outDir = screensDir(QStringLiteral("finance-reports"));
    if (outDir.isEmpty())
        GTEST_SKIP() << "scripts/screens finance-reports renders the finance report tabs";
    for (const char* language : {"ar", "en"}) {
        FinanceReportsWorld world(language);
        world.setUpWorld();
        FinancialPeriod p;
        p.periodName = QStringLiteral("FY 2025");
        p.startDate = DateTime::fromCivil(2025, 1, 1);
        p.endDate = DateTime::fromCivil(2025, 12, 31);
        p.status = QStringLiteral("closed");
        for (const Account& a : world.kit.database().accounts) p.closingBalances[a.accountNo] = a.balance;
        p.netIncome = -50;
        p.createdAt = p.endDate;
        world.kit.database().financialPeriodHelper->insertFinancialPeriod(p);
        ASSERT_TRUE(world.kit.load(QUrl(QStringLiteral("qrc:/korvi_pos/screens/finance/FinanceReportsScreen.qml"))));
        const std::pair<int, const char*> shots[] = {{3, "position"}, {4, "equity"}, {5, "retained"}, {7, "cash-flow"},
                                                     {8, "cash-detailed"}, {9, "cash-analysis"}, {10, "ledger"}, {11, "ledger-trial"}};
        for (const auto& [tab, name] : shots) {
            world.chooseTab(tab);
            QTest::qWait(1500);
            EXPECT_TRUE(world.kit.view().grabWindow().save(QDir(outDir).filePath(
                QStringLiteral("finance-reports-%1-%2.png").arg(QString::fromLatin1(name), QString::fromLatin1(language)))));
        }
    }
}

}  // namespace
}  // namespace korvi::test
